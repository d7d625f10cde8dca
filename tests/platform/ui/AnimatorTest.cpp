/*
 * Drives an Animator with known time steps and checks its state, its clock and the events it
 * sends. The fixture puts a Recorder on the same object, and its calls list shows which events
 * arrived, in what order and with what argument. Tests either call Advance directly or run engine
 * frames, which reach it through Update. States changed after the fixture is built take effect
 * through Rebind or Play before time moves on.
 */
#include <algorithm>

#include "UiTestSupport.h"
#include "platform/ui/Animator.h"

namespace hw::test {
namespace {

// Ten of these steps make one pass of the one-second Idle loop.
constexpr float Dt = 0.1f;

// Leaves arg unset, so the function is called without an argument.
AnimationEvent Ev(float time, std::string function) {
    AnimationEvent e;
    e.time = time;
    e.function = std::move(function);
    return e;
}

AnimationEvent Ev(float time, std::string function, Value arg) {
    AnimationEvent e = Ev(time, std::move(function));
    // The flag marks that a value is present, which sets this event apart from one that passes
    // nothing.
    e.arg = {true, std::move(arg)};
    return e;
}

class AnimatorTest : public UiFixture {
protected:
    AnimatorTest() {
        object = engine.CreateObject("DailyReward");
        recorder = object->AddComponent<Recorder>();
        anim = object->AddComponent<Animator>();
        // Idle loops; Pulse plays once and goes back to Idle.
        anim->states = {{"Idle", 1.0f, true, 1, "", {Ev(0, "Hit"), Ev(0.5f, "Number", Value(7))}},
                        {"Pulse", 0.3f, false, 1, "Idle", {Ev(0.3f, "Word", Value("end"))}},
                        {"Off", 1.0f, false}};
        // Each entry gives the state to leave, the trigger and the state to enter. An empty first
        // name matches any state.
        anim->transitions = {{"Idle", "Pulse", "Pulse"}, {"", "Stop", "Off"}};
        // The states were filled in after the component was added, so the animator has to be
        // started again on them. No default is named, and it begins in the first one, Idle.
        anim->Rebind();
    }
    // The animator's own clock, frame by frame as Update would pass it.
    void Run(float seconds) {
        // The margin absorbs float rounding: six additions of 0.1f may land just under 0.6, and
        // without it Run(0.6f) could take a seventh step.
        for (float t = 0; t < seconds - 1e-4f; t += Dt) anim->Advance(Dt);
    }

    SceneObject* object;
    Recorder* recorder;
    Animator* anim;
};

TEST_F(AnimatorTest, EventsFireOncePerPassInTimeOrder) {
    anim->Advance(0);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Hit"}) << "an event at 0 fires as the state starts";
    // Reaches 0.6, past the Number event at 0.5 but short of the loop point.
    Run(0.6f);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Hit", "Number 7"}));
    Run(0.5f);  // past the loop point at 1.0
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Hit", "Number 7", "Hit"}));
    EXPECT_NEAR(anim->stateTime(), 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, LongFramesPlayEveryPassOfALoop) {
    // Two whole passes and a quarter: Hit at 0, 1 and 2 seconds, Number at 0.5 and 1.5. The next
    // Number would come at 2.5.
    anim->Advance(2.25f);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Hit", "Number 7", "Hit", "Number 7", "Hit"}));
    EXPECT_NEAR(anim->stateTime(), 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, TriggersMoveOnlyFromTheirStateAndWaitUntilTaken) {
    anim->SetTrigger("Pulse");
    EXPECT_EQ(anim->currentState(), "Idle") << "taken at the next update, not at once";
    anim->Advance(Dt);
    EXPECT_EQ(anim->currentState(), "Pulse");
    EXPECT_FALSE(anim->IsTriggerSet("Pulse"));

    anim->SetTrigger("Pulse");  // no transition from Pulse: it waits
    // The frame that took the trigger already played 0.1 s of Pulse, so this step brings it to
    // 0.35, past its length of 0.3.
    anim->Advance(0.25f);
    EXPECT_EQ(anim->currentState(), "Idle") << "a clip that ends goes on to its next state";
    EXPECT_EQ(recorder->calls.back(), "Hit") << "...whose start events fire on the same frame";
    // The event sits exactly at the clip's end, where it could be missed or sent twice.
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "Word end"), 1);
    anim->Advance(Dt);
    EXPECT_EQ(anim->currentState(), "Pulse") << "the waiting trigger is taken back in Idle";

    anim->SetTrigger("Stop");  // from any state
    anim->Advance(Dt);
    EXPECT_EQ(anim->currentState(), "Off");
    // Three times the length of Off, so time that was not held at the end would show below.
    Run(3);
    EXPECT_EQ(anim->currentState(), "Off") << "a clip without a next state holds its end";
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
}

TEST_F(AnimatorTest, PlayRebindAndTheEnabledSwitch) {
    // Play switches at once, unlike a trigger, which waits for the next update.
    anim->Play("Off");
    EXPECT_EQ(anim->currentState(), "Off");
    anim->Play("Nowhere");
    EXPECT_EQ(anim->currentState(), "Off");
    EXPECT_TRUE(log.Contains("no state 'Nowhere'"));

    // Left pending on purpose, to show that Rebind clears triggers as well as the state.
    anim->SetTrigger("Pulse");
    anim->Rebind();
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->IsTriggerSet("Pulse"));

    Frame();  // Update advances by the frame's game time
    EXPECT_NEAR(anim->stateTime(), 1.0f / 60.0f, 1e-6f);
    anim->SetEnabled(false);
    Frames(3);
    EXPECT_NEAR(anim->stateTime(), 1.0f / 60.0f, 1e-6f) << "a disabled animator stands still";
    // Checked before another frame runs, so the reset happens in the switch itself.
    anim->SetEnabled(true);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0) << "switching it back on starts it over";
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunBehindAPausedGame) {
    // Moves the clock off zero, so standing still can be told from starting over.
    Frame();
    // Scaled time now adds nothing per frame, while unscaled time still adds 1/60 s.
    engine.time.timeScale = 0;
    float before = anim->stateTime();
    Frame();
    EXPECT_FLOAT_EQ(anim->stateTime(), before);
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frame();
    EXPECT_NEAR(anim->stateTime(), before + 1.0f / 60.0f, 1e-6f);
}

TEST_F(AnimatorTest, HidingTheObjectResetsUnlessTheStateIsKept) {
    // Off is not the starting state, so a reset shows as a return to Idle.
    anim->Play("Off");
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->keepStateOnDisable = true;
    anim->Play("Off");
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(anim->currentState(), "Off");
}

TEST_F(AnimatorTest, EventsWithoutAReceiverOrWithTheWrongArgumentAreReported) {
    // With strict calls off, a bad event is logged and the events after it still run.
    engine.strictCalls = false;
    // In order: a function nobody has, a missing argument, an argument of the wrong type, and a
    // good call.
    anim->states[0].events = {Ev(0, "Missing"), Ev(0, "Number"), Ev(0, "Number", Value("x")), Ev(0, "Hit")};
    anim->Rebind();
    anim->Advance(0);
    EXPECT_TRUE(log.Contains("animation event 'Missing' of DailyReward (state 'Idle')"));
    EXPECT_TRUE(log.Contains("Recorder.Number takes 1 argument(s)"));
    EXPECT_TRUE(log.Contains("animation event 'Number'"));
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Hit"}) << "the good event still runs";

    engine.strictCalls = true;
    // The events at 0 have already fired in this pass; starting over makes them due again.
    anim->Rebind();
    EXPECT_THROW(anim->Advance(0), ReflectError) << "tests fail loudly on a bad event";
}

TEST_F(AnimatorTest, AnEventThatLeavesTheStateStopsTheRestOfThatPass) {
    // The end event of Pulse jumps elsewhere; the later event of the same pass must not run.
    anim->states[1].events = {Ev(0.1f, "Play", Value("Off")), Ev(0.2f, "Hit")};
    // The first event calls Play on the Animator itself, so events reach any component of the
    // object that has the function, not just the Recorder. Idle's own Hit at 0 stays out of the
    // list too, because no time was advanced before this call.
    anim->Play("Pulse");
    anim->Advance(1);
    EXPECT_EQ(anim->currentState(), "Off");
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(AnimatorTest, ReadFromSceneData) {
    // Spin is named as the default although Grow comes first. The transition to Nowhere is only
    // logged, and the rest of the component still loads.
    SceneObject* root = LoadObjects(nlohmann::json::parse(R"([
        { "name": "Star", "components": [
          { "type": "Recorder" },
          { "type": "Animator", "defaultState": "Spin", "updateMode": 1, "states": [
              { "name": "Grow", "length": 0.5 },
              { "name": "Spin", "length": 2, "loop": true,
                "events": [ { "time": 1, "function": "Number", "arg": 2 } ] } ],
            "transitions": [ { "trigger": "Grow", "to": "Grow" }, { "from": "Grow", "trigger": "x", "to": "Nowhere" } ] } ] } ])"));
    auto* a = root->FindPath("Star")->GetComponent<Animator>();
    auto* rec = root->FindPath("Star")->GetComponent<Recorder>();
    EXPECT_EQ(a->currentState(), "Spin");
    EXPECT_TRUE(log.Contains("transition to unknown state 'Nowhere'"));
    // Lands exactly on the event's time, which counts as reached.
    a->Advance(1);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"Number 2"});

    // An array cannot be an event argument. This one is a load error, and its path gives the
    // positions of the state and the event.
    std::string err = SceneError(nlohmann::json::parse(R"([
        { "name": "Bad", "components": [ { "type": "Animator",
            "states": [ { "name": "A", "events": [ { "time": 1, "function": "Hit", "arg": [1] } ] } ] } ] } ])"));
    EXPECT_NE(err.find("Animator.states.0.events.0.arg"), std::string::npos) << err;
}

}  // namespace
}  // namespace hw::test
