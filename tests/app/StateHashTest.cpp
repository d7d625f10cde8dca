#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/StateHash.h"

namespace hw::test {
namespace {

using StateHashTest = AppFixture;

// The fingerprint follows the save, transforms and fields, and nothing else: the same state
// reads the same however often it is taken, and each kind of change moves it.
TEST_F(StateHashTest, EveryPartOfTheStateMovesTheFingerprint) {
    Boot();
    const std::uint64_t start = StateHash::Of(engine());
    EXPECT_EQ(StateHash::Of(engine()), start);
    EXPECT_EQ(StateHash::Text(engine()).size(), 16u);

    SceneObject* truck = engine().Find("Truck");
    ASSERT_NE(truck, nullptr);
    const struct {
        const char* what;
        std::function<void()> change, undo;
    } changes[] = {
        {"a saved value", [&] { engine().prefs.SetInt("levels", 3); }, [&] { engine().prefs.DeleteKey("levels"); }},
        {"a position by a hair",
         [&] {
             truck->transform().SetLocalPosition({1e-6f, 0, 0});
         },
         [&] { truck->transform().SetLocalPosition({}); }},
        {"a field", [&] { Hub::instance->count = 99; }, [&] { Hub::instance->count = 2; }},
        {"an object switched off", [&] { truck->SetActive(false); }, [&] { truck->SetActive(true); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_NE(StateHash::Of(engine()), start);
        c.undo();
        EXPECT_EQ(StateHash::Of(engine()), start);
    }
}

}  // namespace
}  // namespace hw::test
