/*
 * Follows a button click from Click to its effects. Click only queues; the UI step of the next
 * frame checks that the button can still take it, then runs the scene bindings, the code listeners
 * and the sound, in that order. The fixture binds one button to a Recorder on another object and
 * puts a ClickEar in place of the audio backend, so tests compare the recorder's calls with the
 * clicks heard. A Frame has to run after Click before either can change. The last tests cover
 * scene data, the link to an Animator and the tint.
 */
#include <functional>

#include "UiTestSupport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace hw::test {
namespace {

// Hears what the UI asks of the sound: the clicks that buttons took, and what had run by then.
class ClickEar : public AudioBackend {
public:
    void Play(AudioSource&) override {}
    void Stop(AudioSource&) override {}
    void Update(AudioSource&) override {}
    // Besides counting, notes how many calls the recorder had at this moment, which shows whether
    // the handlers had already run.
    void ButtonClicked() override {
        ++clicks;
        if (heardAfter) callsBefore.push_back(heardAfter->size());
    }
    int clicks = 0;
    // Not owned. While it is null, clicks are counted but their order against the calls is not
    // noted.
    const std::vector<std::string>* heardAfter = nullptr;
    std::vector<size_t> callsBefore;
};

class ButtonTest : public UiFixture {
protected:
    // The ear is a member of this class and is destroyed before the base fixture, so the pointer
    // is cleared first; otherwise the engine could reach a dead object during teardown.
    ~ButtonTest() override { engine.audio.backend = nullptr; }
    ButtonTest() {
        engine.audio.backend = &ear;
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        panel = engine.CreateObject("Panel", canvas);
        buttonObject = engine.CreateObject("Button", panel);
        button = buttonObject->AddComponent<Button>();
        target = engine.CreateObject("Target");
        recorder = target->AddComponent<Recorder>();
        // The binding names its component and operation as text, as scene data does.
        button->onClick.Add(target, "Recorder", "Hit");
    }

    ClickEar ear;
    SceneObject* canvas;
    SceneObject* panel;
    SceneObject* buttonObject;
    Button* button;
    SceneObject* target;
    Recorder* recorder;
};

TEST_F(ButtonTest, ClickRunsInTheUiStepOfTheNextFrame) {
    Frame();  // the recorder has had its Start and one Update
    button->Click();
    EXPECT_TRUE(recorder->calls.empty()) << "a click is an event for the next UI step, not a call";
    Frame();
    ASSERT_EQ(recorder->calls, std::vector<std::string>{"Hit"});
    // The UI step comes before Update: the recorder had seen one Update, not two.
    EXPECT_EQ(recorder->updatesAtLastCall, 1);
    Frame();
    EXPECT_EQ(recorder->calls.size(), 1u) << "one click, one call";
}

// What changes between the click and the UI step, and whether the click still lands.
struct GateCase {
    const char* name;
    // Receives all the objects a case might touch; each lambda names only the one it changes.
    std::function<void(ButtonTest&, SceneObject* buttonObject, SceneObject* panel, Button* button)> change;
    bool reaches;
};
// Prints the case name in failure output, since a std::function has no readable form.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

// Takes the button setup from ButtonTest and adds only the parameter, so there is still a single
// Test base.
class ButtonGateTest : public ButtonTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ButtonGateTest, ClickIsCheckedWhenItRuns) {
    Frame();
    button->Click();
    // Comes after the click is queued and before it runs, so the outcome depends on the button's
    // state in the UI step and not at the time of Click.
    GetParam().change(*this, buttonObject, panel, button);
    Frame();
    EXPECT_EQ(recorder->calls.size(), GetParam().reaches ? 1u : 0u);
    EXPECT_EQ(ear.clicks, GetParam().reaches ? 1 : 0) << "a click is heard exactly when the button takes it";
}

// HiddenAndShownAgain is the case that shows hiding does not throw the queued click away: only the
// state found in the UI step counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonGateTest,
    ::testing::Values(
        GateCase{"Untouched", [](auto&, auto*, auto*, auto*) {}, true},
        GateCase{"ObjectHidden", [](auto&, SceneObject* o, auto*, auto*) { o->SetActive(false); }, false},
        GateCase{"PanelHidden", [](auto&, auto*, SceneObject* p, auto*) { p->SetActive(false); }, false},
        GateCase{"HiddenAndShownAgain",
                 [](auto&, SceneObject* o, auto*, auto*) {
                     o->SetActive(false);
                     o->SetActive(true);
                 },
                 true},
        GateCase{"NotInteractable", [](auto&, auto*, auto*, Button* b) { b->SetInteractable(false); }, false},
        GateCase{"ComponentDisabled", [](auto&, auto*, auto*, Button* b) { b->SetEnabled(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Clicks a button from LateUpdate, so the click waits for the next frame's UI step.
class LateClicker : public Component {
public:
    // Comes back null from Get once the button is gone, so it can be held across frames.
    Ref<Button> button;
    void LateUpdate() override {
        if (Button* b = button.Get()) b->Click();
        // Emptied after the first use, so only one click is ever sent.
        button.Reset();
    }
};

TEST_F(ButtonTest, TheClickIsHeardOncePerClickAfterItsHandlers) {
    ear.heardAfter = &recorder->calls;
    std::vector<int> heardByListener;
    // Notes the count before this click's own sound: 0 for the first click and 1 for the second.
    button->clickListeners.Add([&] { heardByListener.push_back(ear.clicks); });
    button->Click();
    // Two clicks before one frame are both kept, and each runs its handlers and then its sound
    // before the next begins.
    button->Click();
    Frame();
    EXPECT_EQ(ear.clicks, 2);
    EXPECT_EQ(ear.callsBefore, (std::vector<size_t>{1, 2})) << "each sound follows its own click's bindings";
    EXPECT_EQ(heardByListener, (std::vector<int>{0, 1})) << "and its code listeners";

    // With no sound output at all (headless) a click still works.
    engine.audio.backend = nullptr;
    button->Click();
    Frame();
    EXPECT_EQ(recorder->calls.size(), 3u);
    EXPECT_EQ(ear.clicks, 2);
}

TEST_F(ButtonTest, ClickOnAButtonDestroyedBeforeItsUiStepIsDropped) {
    engine.types.Component<LateClicker>("LateClicker");
    auto* clicker = engine.CreateObject("Clicker")->AddComponent<LateClicker>();
    clicker->button = button;
    // The object stays alive until the end of the frame, so LateUpdate can still click it.
    engine.Destroy(buttonObject);
    Frame();  // LateUpdate queues the click, then the end of the frame removes the button
    ASSERT_EQ(panel->childCount(), 0);
    // The queued click now comes up for a button that no longer exists.
    Frame();
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(ear.clicks, 0);
}

TEST_F(ButtonTest, CodeListenersRunAfterTheBindingsAndAreNotCopied) {
    std::vector<std::string> order;
    // Stores the number of recorded calls at the moment it runs; 1 means the binding came first.
    button->clickListeners.Add([&] { order.push_back("listener:" + std::to_string(recorder->calls.size())); });
    button->Click();
    Frame();
    EXPECT_EQ(order, std::vector<std::string>{"listener:1"}) << "the scene binding has run first";

    // The binding's target lies outside the copied tree, so the copy still calls the same
    // Recorder.
    SceneObject* copy = engine.Instantiate(*buttonObject, panel);
    auto* copied = copy->GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->clickListeners.empty());
    copied->Click();
    Frame();
    EXPECT_EQ(recorder->calls.size(), 2u) << "the scene binding is copied";
    EXPECT_EQ(order.size(), 1u) << "the code listener belongs to the original";
}

TEST_F(ButtonTest, BindingsFromSceneDataPassTheirArguments) {
    // "@rec" refers to the object with that id. This Recorder is a separate one, not the
    // fixture's.
    SceneObject* root = LoadObjects(nlohmann::json::parse(R"([
        { "id": "rec", "name": "Rec", "components": [ { "type": "Recorder" } ] },
        { "name": "Ui", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Level3", "components": [ { "type": "Button", "interactable": true,
              "onClick": [ { "target": "@rec", "component": "Recorder", "op": "Number", "arg": 3 },
                           { "target": "@rec", "component": "Recorder", "op": "Word", "arg": "go" } ] } ] } ] } ])"));
    auto* rec = root->FindPath("Rec")->GetComponent<Recorder>();
    root->FindPath("Ui/Level3")->GetComponent<Button>()->Click();
    Frame();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Number 3", "Word go"}));
}

TEST_F(ButtonTest, SceneDataErrorsNameTheKey) {
    std::string err = SceneError(nlohmann::json::parse(R"([
        { "name": "B", "components": [ { "type": "Button", "interactable": "yes" } ] } ])"));
    EXPECT_NE(err.find("Button.interactable"), std::string::npos) << err;
    EXPECT_NE(err.find("expected true or false"), std::string::npos) << err;
}

TEST_F(ButtonTest, AnimationTransitionDrivesTheAnimatorOfTheObject) {
    auto* anim = buttonObject->AddComponent<Animator>();
    anim->states = {{"Normal", 1, true}, {"Pressed", 1, true}, {"Disabled", 1, true}};
    // The empty first name lets each trigger act from any state, so the animator can follow the
    // button from wherever it is.
    anim->transitions = {{"", "Normal", "Normal"}, {"", "Pressed", "Pressed"}, {"", "Disabled", "Disabled"}};
    anim->Rebind();
    button->transition = SelectableTransition::Animation;

    button->SetInteractable(false);
    Frame();
    EXPECT_EQ(anim->currentState(), "Disabled");
    EXPECT_EQ(button->CurrentColor(), button->normalColor) << "no tint with the animation transition";

    button->SetPressed(true);
    Frame();
    EXPECT_EQ(anim->currentState(), "Disabled") << "a button that is not interactable cannot be pressed";

    // Two state changes in one frame, each with its own trigger. If the one for Normal stayed set,
    // a later update would take it and pull the animator away from Pressed.
    button->SetInteractable(true);
    button->SetPressed(true);
    Frame();
    EXPECT_EQ(anim->currentState(), "Pressed");
    EXPECT_FALSE(anim->IsTriggerSet("Normal")) << "only the newest state's trigger stays set";
}

TEST_F(ButtonTest, TintFollowsTheState) {
    // The colour is worked out from the current state on request, so no frame is needed in this
    // test.
    EXPECT_EQ(button->CurrentColor(), button->normalColor);
    button->SetPressed(true);
    EXPECT_EQ(button->CurrentColor(), button->pressedColor);
    // Called while the button is still held, to show that the disabled colour wins over the
    // pressed one.
    button->SetInteractable(false);
    EXPECT_EQ(button->CurrentColor(), button->disabledColor);
    EXPECT_FALSE(button->isPressed()) << "turning a control off lets go of it";
}

}  // namespace
}  // namespace hw::test
