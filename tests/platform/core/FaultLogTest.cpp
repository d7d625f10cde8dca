#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "platform/core/FaultLog.h"

namespace hw::test {
namespace {

// A component whose every frame needs its `panel`, and whose `Fault` operation reports a
// numbered fault under a key: what a level component with broken scene data does.
class PanelUser : public Component {
public:
    Ref<SceneObject> panel;
    FaultLog faults;

    void Update() override { faults.SetActive(*this, panel, "panel", (engine().time.frameCount % 2) == 0); }
    void Fault(std::string key, int n) { faults.Warn(*this, key, key + " fault number " + std::to_string(n)); }

    static void Reflect(TypeRegistry& types) {
        types.Component<PanelUser>("PanelUser").Field("panel", &PanelUser::panel);
    }
};

class FaultLogTest : public EngineFixture {
protected:
    FaultLogTest() { PanelUser::Reflect(engine.types); }

    int LogCount(const std::string& text) const {
        auto lines = log.Captured();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    static constexpr const char* TwoUsers = R"({"objects": [
        {"name": "Hud", "children": [{"name": "Timer", "components": [{"type": "PanelUser"}]}]},
        {"name": "Menu", "components": [{"type": "PanelUser"}]},
        {"id": "shown", "name": "Shown"},
        {"name": "Fine", "components": [{"type": "PanelUser", "panel": "@shown"}]}
    ]})";
};

TEST_F(FaultLogTest, AFaultIsLoggedOncePerComponentWithItsTypeAndPath) {
    LoadJson(TwoUsers);
    Frames(10);  // shown and hidden in turn, every frame
    const std::string unset = "panel is not set; it is neither shown nor hidden";
    EXPECT_EQ(LogCount("PanelUser on Hud/Timer: " + unset), 1);
    EXPECT_EQ(LogCount("PanelUser on Menu: " + unset), 1);
    EXPECT_EQ(LogCount(unset), 2);  // the component with its panel set says nothing
    EXPECT_FALSE(engine.Find("Fine")->GetComponent<PanelUser>()->faults.Reported("panel"));
    EXPECT_TRUE(engine.Find("Menu")->GetComponent<PanelUser>()->faults.Reported("panel"));
}

TEST_F(FaultLogTest, AKeyIsReportedOnceWhateverItsMessageSaysAfterwards) {
    LoadJson(TwoUsers);
    auto* user = engine.Find("Menu")->GetComponent<PanelUser>();
    for (int n = 1; n <= 3; ++n) {
        user->Fault("pack", n);
        user->Fault("colour", n);
    }
    EXPECT_EQ(LogCount("PanelUser on Menu: pack fault number 1"), 1);
    EXPECT_EQ(LogCount("pack fault number"), 1);
    EXPECT_EQ(LogCount("PanelUser on Menu: colour fault number 1"), 1);
    EXPECT_EQ(LogCount("colour fault number"), 1);
}

TEST_F(FaultLogTest, ComponentsMadeAnewReportAgainWhileSurvivorsDoNot) {
    LoadJson(TwoUsers);
    // An object that outlives scene changes, as the class-wide popups do.
    SceneObject* keeper = engine.CreateObject("Keeper");
    keeper->AddComponent<PanelUser>();
    engine.DontDestroyOnLoad(keeper);
    Frames(2);
    engine.scenes().LoadNow(0);  // a restart: the level's objects are built again from the file
    Frames(2);
    EXPECT_EQ(LogCount("PanelUser on Hud/Timer: panel is not set"), 2);
    EXPECT_EQ(LogCount("PanelUser on Keeper: panel is not set"), 1);

    // A copy of an object that already reported is a new object too.
    SceneObject* copy = engine.Instantiate(*engine.Find("Hud"));
    copy->name = "Copy";
    Frames(2);
    EXPECT_EQ(LogCount("PanelUser on Copy/Timer: panel is not set"), 1);
}

TEST_F(FaultLogTest, ASetFieldIsShownAndHiddenWithoutALogLine) {
    LoadJson(TwoUsers);
    SceneObject* shown = engine.Find("Shown");
    const uint64_t before = log.Lines();
    auto* fine = engine.Find("Fine")->GetComponent<PanelUser>();
    fine->faults.SetActive(*fine, fine->panel, "panel", false);
    EXPECT_FALSE(shown->activeSelf());
    fine->faults.SetActive(*fine, fine->panel, "panel", true);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(log.Lines(), before);
}

}  // namespace
}  // namespace hw::test
