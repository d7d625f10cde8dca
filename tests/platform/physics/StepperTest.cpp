#include <functional>
#include <stdexcept>

#include "PhysicsFixture.h"
#include "platform/physics/FixedStepper.h"

namespace hw::test {
namespace {

// Fixed-step work that writes "Name.pre" and "Name.post" to a shared log and, in its first
// PreStep, runs `act` (switching other steppers on or off).
class LoggingStepper : public Component, public FixedStepper {
public:
    std::string label;
    int order = 0;
    std::vector<std::string>* log = nullptr;
    std::function<void()> act;

    void OnEnable() override {
        if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->AddStepper(*this);
    }
    void OnDisable() override {
        if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->RemoveStepper(*this);
    }
    int StepOrder() const override { return order; }
    void PreStep(float) override {
        log->push_back(label + ".pre");
        if (act) std::exchange(act, nullptr)();
    }
    void PostStep(float) override { log->push_back(label + ".post"); }
};

class StepperTest : public PhysicsTest {
protected:
    std::vector<std::string> calls;

    LoggingStepper* Stepper(const std::string& name, int order, bool on = true) {
        SceneObject* o = engine->CreateObject(name);
        auto* s = o->AddComponent<LoggingStepper>();
        s->SetEnabled(false);  // registered again below, with its order
        s->label = name;
        s->order = order;
        s->log = &calls;
        s->SetEnabled(on);
        return s;
    }

    // What one fixed step called, in order.
    std::vector<std::string> Step() {
        calls.clear();
        world->Step(1.0f / 120.0f);
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(StepperTest, RunInStepOrderThenRegistrationOrder) {
    Stepper("Late", 30);
    Stepper("First", 10);
    Stepper("Tie", 30);
    Frames(1);
    EXPECT_EQ(Step(), (Calls{"First.pre", "Late.pre", "Tie.pre", "First.post", "Late.post", "Tie.post"}));
}

// Switching fixed-step work on or off from inside a step: what is switched off is not called
// again, not even in the same step; what is switched on joins at the next step, in its place.
TEST_F(StepperTest, SwitchedDuringAStep) {
    using Act = std::function<void(LoggingStepper & a, LoggingStepper & b, LoggingStepper & c)>;
    struct Case {
        const char* what;
        char actor;  // whose PreStep does it: A (first) or B (second)
        Act act;
        Calls first, second;
    };
    const Case cases[] = {
        {"a later one switched off",
         'A',
         [](auto&, auto& b, auto&) { b.SetEnabled(false); },
         {"A.pre", "A.post"},
         {"A.pre", "A.post"}},
        {"an earlier one switched off",
         'B',
         [](auto& a, auto&, auto&) { a.SetEnabled(false); },
         {"A.pre", "B.pre", "B.post"},
         {"B.pre", "B.post"}},
        {"one switches itself off",
         'B',
         [](auto&, auto& b, auto&) { b.SetEnabled(false); },
         {"A.pre", "B.pre", "A.post"},
         {"A.pre", "A.post"}},
        {"one of a lower order switched on",
         'A',
         [](auto&, auto&, auto& c) { c.SetEnabled(true); },
         {"A.pre", "B.pre", "A.post", "B.post"},
         {"C.pre", "A.pre", "B.pre", "C.post", "A.post", "B.post"}},
        {"switched off and on again: once, from the next step, after its equals",
         'B',
         [](auto& a, auto&, auto&) {
             a.SetEnabled(false);
             a.SetEnabled(true);
         },
         {"A.pre", "B.pre", "B.post"},
         {"B.pre", "A.pre", "B.post", "A.post"}},
        {"switched on and off again: never",
         'A',
         [](auto&, auto&, auto& c) {
             c.SetEnabled(true);
             c.SetEnabled(false);
         },
         {"A.pre", "B.pre", "A.post", "B.post"},
         {"A.pre", "B.pre", "A.post", "B.post"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(1.0f / 120.0f);
        LoggingStepper* a = Stepper("A", 10);
        LoggingStepper* b = Stepper("B", 10);
        LoggingStepper* low = Stepper("C", 5, false);
        Frames(1);
        (c.actor == 'A' ? a : b)->act = [&] { c.act(*a, *b, *low); };
        EXPECT_EQ(Step(), c.first);
        EXPECT_EQ(Step(), c.second);
    }
}

TEST_F(StepperTest, WorkThatThrowsLeavesTheStepsGoingOn) {
    // A fault in fixed-step work ends that step; switching work on and off works as before
    // in the steps after it.
    LoggingStepper* a = Stepper("A", 10);
    LoggingStepper* b = Stepper("B", 20);
    LoggingStepper* c = Stepper("C", 30, false);
    Frames(1);
    a->act = [] { throw std::runtime_error("broken work"); };
    EXPECT_THROW(world->Step(1.0f / 120.0f), std::runtime_error);
    c->SetEnabled(true);
    b->SetEnabled(false);
    EXPECT_EQ(Step(), (Calls{"A.pre", "C.pre", "A.post", "C.post"}));
}

}  // namespace
}  // namespace hw::test
