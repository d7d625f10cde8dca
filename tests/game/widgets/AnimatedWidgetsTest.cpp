#include "cameras/RotateObject.h"
#include "game/widgets/SceneFixture.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "widgets/AnimationEvents.h"
#include "widgets/EnableAnimator.h"
#include "widgets/EnableButtons.h"
#include "widgets/Typewriter.h"

namespace hw::test {
namespace {

using nlohmann::json;

class AnimatedWidgetsTest : public SceneFixture {
protected:
    // Runs frames until `seconds` of game time have passed since `from`.
    void RunUntil(double from, double seconds) {
        while (engine.time.time < from + seconds - 1e-6) Frames(1);
    }
};

// A label with a typewriter on it, typing `texts`; returns the label.
Text* TypewriterOn(Engine& engine, std::vector<std::string> texts, const std::string& initial = "") {
    SceneObject* o = engine.CreateObject("Intro");
    auto* label = o->AddComponent<Text>();
    label->text = initial;
    auto* typer = o->AddComponent<Typewriter>();
    typer->S = std::move(texts);
    typer->text1 = label;
    return label;
}

TEST_F(AnimatedWidgetsTest, TypewriterTypesACharacterATenthAndHoldsEachTextASecond) {
    Text* label = TypewriterOn(engine, {"Hi", "", "Go"}, "old");
    Frames(1);  // typing starts here, with the first character
    const double start = engine.time.time;
    struct Sample {
        double at;
        const char* shown;
    } timeline[] = {
        {0.05, "H"}, {0.15, "Hi"}, {1.15, "Hi"},  // 0.2 s typing, then held 1 s
        {1.25, ""},  {2.15, ""},                  // the empty text holds an empty label 1 s
        {2.25, "G"}, {2.35, "Go"}, {6.0, "Go"},   // the last text stays
    };
    for (const Sample& s : timeline) {
        RunUntil(start, s.at);
        EXPECT_EQ(label->text, s.shown) << "at " << s.at;
    }
    EXPECT_EQ(label->gameObject()->GetComponent<Typewriter>()->Max, 3);
    EXPECT_TRUE(log.Contains("Typewriter: all texts typed"));
}

TEST_F(AnimatedWidgetsTest, TypewriterWithNothingToTypeLeavesTheLabel) {
    Text* label = TypewriterOn(engine, {}, "Keep");
    Frames(2);
    EXPECT_EQ(label->text, "Keep");
    EXPECT_TRUE(log.Contains("Typewriter: all texts typed"));
}

TEST_F(AnimatedWidgetsTest, TypewriterNeverShowsHalfACharacter) {
    // "é" is one 16-bit unit, the lorry emoji two: it takes two steps' time in one go.
    Text* label = TypewriterOn(engine, {"\xC3\xA9\xF0\x9F\x9A\x9A!"});
    Frames(1);
    const double start = engine.time.time;
    struct Sample {
        double at;
        const char* shown;
    } timeline[] = {{0.05, "\xC3\xA9"},
                    {0.15, "\xC3\xA9\xF0\x9F\x9A\x9A"},
                    {0.25, "\xC3\xA9\xF0\x9F\x9A\x9A"},
                    {0.35, "\xC3\xA9\xF0\x9F\x9A\x9A!"}};
    for (const Sample& s : timeline) {
        RunUntil(start, s.at);
        EXPECT_EQ(label->text, s.shown) << "at " << s.at;
    }
}

// Behind a panel that holds the game still, game time hardly moves: a typewriter there types
// in real seconds, while one on game time has shown no more than its first character.
TEST_F(AnimatedWidgetsTest, ARealtimeTypewriterTypesWhileTheGameIsHeldStill) {
    Text* onGameTime = TypewriterOn(engine, {"Deliver"});
    Text* onRealTime = TypewriterOn(engine, {"Deliver"});
    onRealTime->gameObject()->GetComponent<Typewriter>()->realtime = true;
    engine.time.timeScale = 0.000001f;
    Frames(60);  // one real second
    EXPECT_EQ(onRealTime->text, "Deliver");
    EXPECT_EQ(onGameTime->text, "D");
}

TEST_F(AnimatedWidgetsTest, TypewriterTypesOncePerCreation) {
    Text* label = TypewriterOn(engine, {"Hello"});
    Frames(1);
    RunUntil(engine.time.time, 0.25);  // "Hel"
    const std::string shown = label->text;
    label->gameObject()->SetActive(false);
    Frames(1);
    label->gameObject()->SetActive(true);
    Frames(120);
    EXPECT_EQ(label->text, shown);
}

// A row of three buttons revealed half a second apart on a panel.
class EnableButtonsTest : public AnimatedWidgetsTest {
protected:
    SceneObject* panel = nullptr;
    std::vector<SceneObject*> buttons;

    void SetUp() override {
        AnimatedWidgetsTest::SetUp();
        panel = engine.CreateObject("Panel");
        panel->SetActive(false);
        auto* reveal = panel->AddComponent<EnableButtons>();
        reveal->delay = 0.5f;
        for (const char* name : {"A", "B", "C"}) {
            buttons.push_back(engine.CreateObject(name, panel));
            reveal->buttons.emplace_back(buttons.back());
        }
        panel->SetActive(true);
    }
    std::string Shown() const {
        std::string s;
        for (auto* b : buttons) s += b->activeSelf() ? b->name : "-";
        return s;
    }
};

TEST_F(EnableButtonsTest, HidesTheRowAndBringsItBackOneByOne) {
    EXPECT_EQ(Shown(), "---");  // hidden the moment the panel was enabled
    const double start = engine.time.time;
    struct Sample {
        double at;
        const char* shown;
    } timeline[] = {{0.45, "---"}, {0.55, "A--"}, {1.05, "AB-"}, {1.45, "AB-"}, {1.55, "ABC"}};
    for (const Sample& s : timeline) {
        RunUntil(start, s.at);
        EXPECT_EQ(Shown(), s.shown) << "at " << s.at;
    }
}

TEST_F(EnableButtonsTest, ClosingThePanelStopsTheRevealAndReopeningStartsOver) {
    const double start = engine.time.time;
    RunUntil(start, 0.75);
    EXPECT_EQ(Shown(), "A--");
    panel->SetActive(false);
    Frames(120);
    EXPECT_EQ(Shown(), "A--");
    panel->SetActive(true);
    EXPECT_EQ(Shown(), "---");
    const double again = engine.time.time;
    RunUntil(again, 0.55);
    EXPECT_EQ(Shown(), "A--");
    RunUntil(again, 1.6);
    EXPECT_EQ(Shown(), "ABC");
}

// Animation events fire event lists bound to a turntable, whose spin shows each call.
json EventsScene() {
    auto reverse = json::array({{{"target", "@table"}, {"component", "RotateObject"}, {"op", "rotateRight"}}});
    auto left = json::array({{{"target", "@table"}, {"component", "RotateObject"}, {"op", "rotateLeft"}}});
    return {{"scene", "Menu"},
            {"objects",
             {{{"id", "table"}, {"name", "Table"}, {"components", {{{"type", "RotateObject"}, {"speed", 10.0}}}}},
              {{"name", "Banner"},
               {"components",
                {{{"type", "AnimationEvents"},
                  {"OnAnimationStart", reverse},
                  {"OnAnimationEnd", left},
                  {"CustomEvent", {json::array(), reverse}}},
                 {{"type", "Animator"},
                  {"states",
                   {{{"name", "Show"},
                     {"length", 1.0},
                     {"events",
                      {{{"time", 0.0}, {"function", "_OnAnimationStart"}},
                       {{"time", 0.5}, {"function", "_CustomEvent"}, {"arg", 1}},
                       {{"time", 1.0}, {"function", "_OnAnimationEnd"}}}}}}}}}}}}}};
}

TEST_F(AnimatedWidgetsTest, AnimationEventsFireTheirEventLists) {
    LoadScene(EventsScene());
    auto* table = engine.Find("Table")->GetComponent<RotateObject>();
    auto* events = engine.Find("Banner")->GetComponent<AnimationEvents>();
    // Driven by the banner's animator: start reverses, the custom event 1 reverses back,
    // the end turns it left.
    const double start = engine.time.time;
    RunUntil(start, 0.25);
    EXPECT_FLOAT_EQ(table->speed, -10);
    RunUntil(start, 0.75);
    EXPECT_FLOAT_EQ(table->speed, 10);
    table->speed = -10;
    RunUntil(start, 1.2);
    EXPECT_FLOAT_EQ(table->speed, 10);

    // Called by name, as a clip does; custom entries outside the list call nothing.
    events->gameObject()->GetComponent<Animator>()->SetEnabled(false);
    const TypeInfo* type = engine.types.Find("AnimationEvents");
    const OpInfo* custom = type->FindOp("_CustomEvent");
    for (int index : {0, 2, -1, 100}) {
        Value arg[] = {Value(index)};
        custom->invoke(*events, arg);
        EXPECT_FLOAT_EQ(table->speed, 10) << index;
    }
    EXPECT_TRUE(log.Contains("no custom event 2"));
    Value one[] = {Value(1)};
    custom->invoke(*events, one);
    EXPECT_FLOAT_EQ(table->speed, -10);
}

TEST_F(AnimatedWidgetsTest, EnableAnimatorSwitchesTheAnimatorBackOnWhenHidden) {
    SceneObject* panel = engine.CreateObject("Panel");
    auto* animator = panel->AddComponent<Animator>();
    panel->AddComponent<EnableAnimator>()->anim = animator;
    Frames(1);
    animator->SetEnabled(false);
    panel->SetActive(false);
    EXPECT_TRUE(animator->enabled());
    panel->SetActive(true);
    Frames(1);
    EXPECT_TRUE(animator->IsActiveAndEnabled());
}

}  // namespace
}  // namespace hw::test
