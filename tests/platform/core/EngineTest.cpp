/*
 * Drives a real engine frame by frame and checks when hooks, physics, UI events, delayed calls and
 * routines run, and what lookups and references answer as objects and scenes come and go. The
 * usual path is to build objects by hand or from JSON, let Recorder components write into the
 * fixture's shared journal, advance with Frames(n), then compare the journal or query the engine.
 * Frame counts rest on a step of about 1/60 s, so 30 frames are half a second. Object removal and
 * scene changes asked for through LoadScene are checked after a further frame, because they do not
 * show at once.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace hw::test {
namespace {

// A physics stand-in that notes each fixed step.
class StepRecorder : public PhysicsSystem {
public:
    // Keeps a reference to the fixture's journal, not a copy, so physics steps land in the same
    // sequence as the component hooks.
    explicit StepRecorder(std::vector<std::string>& j) : journal(j) {}
    void Step(float) override { journal.push_back("physics"); }
    // Must outlive this object. The engine owns the physics system, and the fixture shuts the
    // engine down in its destructor, before the journal member goes.
    std::vector<std::string>& journal;
};

class EngineTest : public EngineFixture {};

TEST_F(EngineTest, FrameRunsItsStepsInOrder) {
    engine.SetPhysics(std::make_unique<StepRecorder>(journal));
    // The fixed step matches the frame's length, so the single frame below is expected to hold
    // exactly one "physics" entry.
    engine.time.fixedDeltaTime = 1.0f / 60.0f;
    SceneObject* o = engine.CreateObject("A");
    Recorder* r = AddRecorder(o, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));  // at once on activation
    journal.clear();

    // A delay of 0 does not run the call here. It waits for the delayed call stage of the next
    // frame, which is why a.Tick appears after a.Update below.
    r->Invoke("Tick", 0);
    r->StartRoutine(r->Wait(0));
    engine.QueueUiEvent([&] { journal.push_back("ui"); });
    journal.clear();  // the routine ran up to its first wait at once
    Frames(1);
    // Start is put off until the first frame and comes before physics. UI events run ahead of
    // Update, so Update sees their effects; due calls then run before routines resume, and
    // LateUpdate closes the frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "physics", "ui", "a.Update", "a.Tick", "a.routine-end",
                                                 "a.LateUpdate"}));
}

TEST_F(EngineTest, ObjectsThatLoadInactiveWakeWhenFirstActivated) {
    SceneObject* parent = engine.CreateObject("Parent");
    parent->SetActive(false);
    // The child's own switch is on, but its parent is off, so the Recorder added next gets neither
    // Awake nor OnEnable yet.
    SceneObject* child = engine.CreateObject("Child", parent);
    AddRecorder(child, "c");
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    // Switching the parent off and on repeats OnDisable and OnEnable, while Awake stays a one-time
    // hook.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
    Frames(1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "c.Update"), journal.end());
    // Start is also one-time: two activations came before this frame, yet one entry is expected.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.Start"), 1);
}

struct TimeScaleCase {
    float scale;
    bool fires;
};

// Delayed calls and timed routines count game time, which runs at the time scale.
TEST_F(EngineTest, DelayedCallsAndRoutinesCountScaledTime) {
    const TimeScaleCase cases[] = {{1.0f, true}, {0.000001f, false}, {0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        journal.clear();
        SceneObject* o = engine.CreateObject("Timed");
        Recorder* r = AddRecorder(o, "t");
        engine.time.timeScale = c.scale;
        r->Invoke("Tick", 2.0f);
        r->StartRoutine(r->Wait(2.0f));
        // 119 frames are about 1.983 s, just short of the delay, and the two more below make about
        // 2.017 s. Checking on either side of 120 keeps float rounding at exactly 2 s from
        // deciding the result.
        Frames(119);
        EXPECT_EQ(r->ticks, 0);
        Frames(2);  // 2 s of unscaled time have passed
        EXPECT_EQ(r->ticks, c.fires ? 1 : 0);
        bool ended = std::find(journal.begin(), journal.end(), "t.routine-end") != journal.end();
        EXPECT_EQ(ended, c.fires);
        // The cases share one engine, so the scale is put back and the object destroyed. At the
        // slow scales its call and routine are still waiting, and the extra frame lets the removal
        // happen before the next case.
        engine.time.timeScale = 1.0f;
        engine.Destroy(o);
        Frames(1);
    }
}

TEST_F(EngineTest, DelayedCallsRunInDueOrderThenSchedulingOrder) {
    SceneObject* o = engine.CreateObject("A");
    Recorder* a = AddRecorder(o, "a");
    Recorder* b = AddRecorder(engine.CreateObject("B"), "b");
    journal.clear();
    // Scheduled first but due later than a's 0.25 s call. It shares its due time with a's second
    // call, so the scheduling order has to break that tie.
    b->Invoke("Tick", 0.5f);
    a->Invoke("Tick", 0.25f);
    a->Invoke("Tick", 0.5f);
    Frames(40);
    std::vector<std::string> ticks;
    for (auto& j : journal)
        if (j.find("Tick") != std::string::npos) ticks.push_back(j);
    // The entries are a at 0.25 s, b at 0.5 s, then a at 0.5 s. The 40 frames cover about 0.67 s,
    // past all three.
    EXPECT_EQ(ticks, (std::vector<std::string>{"a.Tick", "b.Tick", "a.Tick"}));
}

// A delayed call that schedules more of them, more than the list has room for, while the
// frame's due calls run: the new ones wait for the next frame and all of them run, in order.
class Spawner : public Component {
public:
    // Points to a list the test owns. It must be set before Burst or Count runs, as neither checks
    // for null.
    std::vector<int>* ran = nullptr;
    int burst = 0;  // how many calls the next Burst schedules
    int next = 0;

    void Burst() {
        // The -1 marks the burst itself, apart from the numbers from 0 upwards that Count adds.
        ran->push_back(-1);
        for (int i = 0; i < burst; ++i) Invoke("Count", 0);
        burst = 0;
    }
    // Numbers the calls in the order they run, so a lost, repeated or swapped call shows up in the
    // list.
    void Count() { ran->push_back(next++); }

    static void Reflect(TypeRegistry& types) {
        types.Component<Spawner>("Spawner").Op("Burst", &Spawner::Burst).Op("Count", &Spawner::Count);
    }
};

TEST_F(EngineTest, DelayedCallsScheduledWhileTheyRunWaitForTheNextFrame) {
    // The fixture registers only Recorder and Linker. Without this, Invoke could not find "Burst"
    // or "Count" by name.
    Spawner::Reflect(engine.types);
    std::vector<int> ran;
    auto* s = engine.CreateObject("S")->AddComponent<Spawner>();
    s->ran = &ran;
    s->burst = 200;
    s->Invoke("Burst", 0);
    Frames(1);
    // Only the burst ran. Its 200 new calls have a delay of 0 and so are already due, yet they
    // must not join the pass that is under way.
    EXPECT_EQ(ran, std::vector<int>{-1});
    EXPECT_EQ(engine.delayedCalls().PendingCount(), 200u);
    Frames(1);
    std::vector<int> expected{-1};
    for (int i = 0; i < 200; ++i) expected.push_back(i);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(engine.delayedCalls().PendingCount(), 0u);
}

TEST_F(EngineTest, DelayedCallsOutliveDeactivationButDieWithTheirComponent) {
    SceneObject* o = engine.CreateObject("A");
    Recorder* r = AddRecorder(o, "a");
    r->Invoke("Tick", 0.1f);
    // The call is due after about 6 frames, so it fires within the 10 below while the object is
    // inactive. Compare routines, which stop on deactivation.
    o->SetActive(false);
    Frames(10);
    EXPECT_EQ(r->ticks, 1);
    r->Invoke("Tick", 0.1f);
    // A Ref reads empty once its component is destroyed, whereas the plain pointer r must not be
    // used after that.
    Ref<Recorder> ref = r;
    engine.Destroy(o);
    Frames(10);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, UnknownOperationFailsLoudly) {
    Recorder* r = AddRecorder(engine.CreateObject("A"), "a");
    EXPECT_THROW(r->Invoke("NoSuchThing", 1), ReflectError);
    // With strict calls off, the same unknown name is written to the log instead of thrown.
    engine.strictCalls = false;
    r->Invoke("NoSuchThing", 1);
    EXPECT_TRUE(log.Contains("NoSuchThing"));
}

TEST_F(EngineTest, RoutinesStopWhenTheirObjectIsDeactivated) {
    SceneObject* o = engine.CreateObject("A");
    Recorder* r = AddRecorder(o, "a");
    r->StartRoutine(r->Wait(0.5f));
    Frames(10);
    // About 0.17 s into a 0.5 s wait. The 60 frames spent inactive and the 60 after reactivation
    // would each be enough to finish it, so a routine merely paused would be caught too.
    o->SetActive(false);
    Frames(60);
    o->SetActive(true);
    Frames(60);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.routine-end"), 0);
    EXPECT_EQ(engine.routines().Count(), 0u);
    // An inactive object cannot start one.
    o->SetActive(false);
    // The id 0 means that no routine was started.
    EXPECT_EQ(r->StartRoutine(r->Wait(0)), 0u);
}

TEST_F(EngineTest, ReferencesReadEmptyAfterDestroy) {
    SceneObject* o = engine.CreateObject("A");
    SceneObject* child = engine.CreateObject("Child", o);
    Recorder* r = AddRecorder(child, "c");
    Ref<SceneObject> ro = o, rc = child;
    Ref<Recorder> rr = r;
    // Destroys the parent after 1 s. The child and its component go with it: 30 frames are about
    // 0.5 s, and 61 are just past the second.
    engine.Destroy(o, 1.0f);
    Frames(30);
    EXPECT_TRUE(ro && rc && rr);  // not yet due
    Frames(31);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rr);
    EXPECT_EQ(journal.back(), "c.OnDestroy");
    EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(EngineTest, FindSeesActiveObjectsInStableOrder) {
    LoadJson(R"({"objects": [
        {"name": "One", "tag": "T", "components": [{"type": "Recorder", "label": "one"}]},
        {"name": "Hidden", "tag": "T", "active": false, "components": [{"type": "Recorder", "label": "hidden"}]},
        {"name": "Two", "tag": "T", "children": [{"name": "Leaf", "tag": "T", "components": [{"type": "Recorder", "label": "leaf"}]}]}
    ]})");
    EXPECT_EQ(engine.FindWithTag("T")->name, "One");
    auto tagged = engine.FindGameObjectsWithTag("T");
    // Four objects carry the tag, but Hidden is inactive and left out. The others come in file
    // order, a parent before its children.
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged[1]->name, "Two");
    EXPECT_EQ(tagged[2]->name, "Leaf");
    EXPECT_EQ(engine.Find("Hidden"), nullptr);
    EXPECT_EQ(engine.Find("Two/Leaf")->name, "Leaf");
    auto recs = engine.FindObjectsOfType<Recorder>();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0]->label, "one");
    EXPECT_EQ(recs[1]->label, "leaf");
}

TEST_F(EngineTest, InstantiateCopiesAndRepointsInnerReferences) {
    LoadJson(R"({"objects": [
        {"id": "outside", "name": "Outside"},
        {"id": "proto", "name": "Proto", "components": [{"type": "Linker", "other": "@inner", "list": ["@outside", "@inner"], "speed": 3}],
         "children": [{"id": "inner", "name": "Inner", "components": [{"type": "Recorder", "label": "inner"}]}]}
    ]})");
    SceneObject* proto = engine.Find("Proto");
    // References to objects inside the copied tree must move to the copies, while those pointing
    // outside it keep their target. The list holds one of each kind.
    SceneObject* copy = engine.Instantiate(*proto, {5, 0, 0}, Quat::Identity());
    auto* link = copy->GetComponent<Linker>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->other.Get(), copy->GetChild(0));
    EXPECT_EQ(link->list[0].Get(), engine.Find("Outside"));
    EXPECT_EQ(link->list[1].Get(), copy->GetChild(0));
    EXPECT_EQ(link->speed, 3);
    EXPECT_EQ(copy->transform().position(), (Vec3{5, 0, 0}));
    // Repointing the copy must leave the prototype's own reference on its own child.
    EXPECT_EQ(proto->GetComponent<Linker>()->other.Get(), proto->GetChild(0));
}

TEST_F(EngineTest, SurvivorsOutliveASceneReload) {
    WriteFile("other.json", R"({"objects": [{"name": "Fresh"}]})");
    LoadJson(
        R"({"objects": [{"name": "Keeper", "components": [{"type": "Recorder", "label": "k"}]}, {"name": "Gone"}]})");
    SceneObject* keeper = engine.Find("Keeper");
    engine.DontDestroyOnLoad(keeper);
    Ref<SceneObject> gone = engine.Find("Gone");
    engine.scenes().LoadScene(0);
    Frames(1);
    // The reloaded file names a Keeper as well, so this also requires Find to answer with the
    // survivor.
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_FALSE(gone);
    EXPECT_NE(engine.Find("Gone"), nullptr);  // the reloaded scene's own copy
    engine.scenes().LoadScene("Other");
    Frames(1);
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_NE(engine.Find("Fresh"), nullptr);
    // Counts the survivor alone: LoadJson hands out the journal after its own load, and Recorders
    // built by the later LoadScene calls have none to write to.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "k.OnDestroy"), 0);
}

TEST_F(EngineTest, AFailedLoadLeavesTheCurrentSceneInPlace) {
    LoadJson(R"({"objects": [{"name": "Current"}]})");
    // Half is valid and stands before the object with the unregistered type, so a load that put
    // objects in place as it read them would leave Half behind.
    WriteFile("other.json", R"({"objects": [{"name": "Half"}, {"name": "Broken", "components": [{"type": "Nope"}]}]})");
    engine.scenes().LoadScene("Other");
    Frames(1);
    EXPECT_NE(engine.Find("Current"), nullptr);
    EXPECT_EQ(engine.Find("Half"), nullptr);
    EXPECT_NE(engine.scenes().lastError.find("Nope"), std::string::npos);
}

// Types that nothing else on the object is, for asking many types of one object.
template <int N>
class Marker : public Component {};

TEST_F(EngineTest, GetComponentFollowsTheComponentsAsTheyChange) {
    SceneObject* o = engine.CreateObject("A");
    auto* linker = o->AddComponent<Linker>();
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(o->GetComponent<Component>(), linker) << "a base type finds the first component";
    Recorder* first = AddRecorder(o, "first");
    EXPECT_EQ(o->GetComponent<Recorder>(), first) << "added after it was asked for and not found";

    // Destroyed, then replaced by another of its type: the answer follows each time.
    engine.Destroy(first);
    EXPECT_EQ(o->GetComponent<Recorder>(), first) << "still there until the end of the frame";
    Frames(1);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    Recorder* second = AddRecorder(o, "second");
    EXPECT_EQ(o->GetComponent<Recorder>(), second);
    // Switched off, it is still the object's component, as it was before the object slept.
    o->SetActive(false);
    EXPECT_EQ(o->GetComponent<Recorder>(), second);
    o->SetActive(true);

    // A copy answers with its own components, never the original's.
    SceneObject* copy = engine.Instantiate(*o);
    // The copy holds Linker at index 0 and Recorder at index 1, the order left on the original
    // after its first Recorder was removed.
    EXPECT_EQ(copy->GetComponent<Recorder>(), copy->Components()[1].get());
    EXPECT_NE(copy->GetComponent<Recorder>(), second);

    // Many more types asked about than are remembered: every answer stays right.
    auto* m3 = o->AddComponent<Marker<3>>();
    auto* m7 = o->AddComponent<Marker<7>>();
    // Each round asks for eleven types, of which four are present. The second round repeats the
    // questions after the others have had a chance to push out remembered answers, both hits and
    // misses.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o->GetComponent<Marker<0>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Marker<1>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Marker<2>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Marker<3>>(), m3);
        EXPECT_EQ(o->GetComponent<Marker<4>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Marker<5>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Marker<6>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Marker<7>>(), m7);
        EXPECT_EQ(o->GetComponent<Marker<8>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Recorder>(), second);
        EXPECT_EQ(o->GetComponent<Linker>(), linker);
    }
}

TEST_F(EngineTest, ComponentsHeldElsewhereOutliveTheirObject) {
    SceneObject* o = engine.CreateObject("A");
    // Takes a second shared owner beside the object's own, so destroying the object does not free
    // the component. No journal is set, so its hooks record nothing.
    std::shared_ptr<Recorder> kept =
        std::static_pointer_cast<Recorder>(o->AddComponent(std::make_shared<Recorder>())->shared_from_this());
    kept->label = "kept";
    Ref<Recorder> ref = kept.get();
    engine.Destroy(o);
    Frames(1);
    EXPECT_FALSE(ref);               // destroyed as far as the scene is concerned
    EXPECT_EQ(kept->label, "kept");  // but its fields are still readable
    // The link back to the object is cleared, so whoever still holds the component gets null and
    // not a dangling pointer.
    EXPECT_EQ(kept->gameObject(), nullptr);
}

}  // namespace
}  // namespace hw::test
