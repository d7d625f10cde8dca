#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DesktopTestSupport.h"
#include "platform/desktop/UiRenderer.h"

namespace hw::test {
namespace {

// The loading bar over a scene that loads asynchronously, drawn without a window.
class LoadingOverlayTest : public DesktopFixture {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/haulway-loading-XXXXXX";
        root = mkdtemp(tmpl);
        engine.assets.root = root;
        std::ofstream(root + "/a.json") << R"({"objects": [{"name": "First"}]})";
        std::ofstream(root + "/b.json") << R"({"objects": [{"name": "Second"}]})";
        engine.scenes().SetTable({{"A", "a.json"}, {"B", "b.json"}});
        engine.scenes().LoadNow(0);
    }
    void TearDown() override {
        engine.scenes().UnloadActive();
        std::filesystem::remove_all(root);
    }

    // The percentage the bar shows, or "" when there is no bar.
    std::string Bar() {
        UiDrawList list = ui.BuildFrame(engine, {1280, 720});
        for (const auto& c : list)
            if (c.kind == UiDrawKind::Text && c.text.rfind("Loading ", 0) == 0) return c.text.substr(8);
        return "";
    }

    std::string root;
    UiRenderer ui;
};

TEST_F(LoadingOverlayTest, TheBarShowsWhileALoadWaitsAndStaysFullForAMoment) {
    EXPECT_EQ(Bar(), "");
    engine.scenes().LoadSceneAsync("B");
    EXPECT_EQ(Bar(), "10%");
    Frames(1);  // the scene is read and built: the bar moves on
    EXPECT_EQ(Bar(), "90%");
    Frames(1);  // the load lands
    ASSERT_NE(engine.Find("Second"), nullptr);
    int full = 0;
    while (Bar() == "100%") ++full;
    EXPECT_GT(full, 5) << "a fast load does not just flicker";
    EXPECT_LT(full, 60) << "and does not linger";
    EXPECT_EQ(Bar(), "");
}

TEST_F(LoadingOverlayTest, PlainLoadsShowNoBar) {
    engine.scenes().LoadScene("B");
    EXPECT_EQ(Bar(), "");
    Frames(1);
    EXPECT_EQ(Bar(), "");
}

}  // namespace
}  // namespace hw::test
