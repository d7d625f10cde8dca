#pragma once

namespace hw {

class Rigidbody;

// Work that runs inside each fixed physics step, before the simulation advances (driving
// controls, path following) and after it (wheel visuals). Run in StepOrder, ties in
// registration order, so two runs of the same input stay identical.
class FixedStepper {
public:
    virtual ~FixedStepper() = default;
    // Lower runs first: the autopilot decides before the vehicle applies its controls.
    virtual int StepOrder() const = 0;
    virtual void PreStep(float dt) = 0;
    virtual void PostStep(float dt) {}
    // The body's simulation object is going away: drop anything built on it.
    virtual void OnBodyRemoved(Rigidbody& body) {}
};

}  // namespace hw
