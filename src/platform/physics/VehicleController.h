#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/physics/FixedStepper.h"
#include "platform/physics/VehicleWheel.h"

class btRaycastVehicle;

namespace hw {

class TypeRegistry;

// The truck's driving model: a ray-cast vehicle on the Rigidbody of the same object, with
// 4 or 6 wheels. Each physics step it reads the driving controls (the engine's input, or an
// override set by the autopilot), turns them into engine force, brakes and steering, and
// moves the wheel objects to where the wheels are. While the body is kinematic the truck
// stands still and ignores its controls.
class VehicleController : public Component, public FixedStepper {
public:
    VehicleController();
    VehicleController(const VehicleController& other);
    ~VehicleController() override;

    std::vector<VehicleWheel> wheels;
    float maxEngineForce = 14000.0f;  // newtons, all driven wheels together, from standstill
    float maxBrakeForce = 30000.0f;   // newtons, all wheels together
    float handbrakeForce = 20000.0f;  // newtons on the wheels that do not steer
    float topSpeedKmh = 108.0f;
    float maxReverseKmh = 25.0f;
    float maxSteerAngle = 35.0f;  // degrees of full lock at walking pace
    // Sideways pull in m/s² that full lock asks for once the truck is moving: the angle the
    // front wheels may reach falls with the square of the speed, so full lock at speed is
    // a firm turn, never a roll-over. With the handbrake pulled there is no such limit.
    float steerPull = 4.5f;
    float steerRate = 3.0f;            // share of full lock per second while steering is held
    float steerReturnRate = 5.0f;      // share of full lock per second back towards straight
    float antiRoll = 60000.0f;         // newtons per metre of left/right suspension difference
    float rollInfluence = 0.15f;       // 0 keeps tyre side forces from rolling the body at all
    float rollingResistance = 0.015f;  // share of the weight that slows a coasting truck

    // Signed forward speed, negative in reverse.
    float speedKmh() const { return speed * 3.6f; }
    // The front wheels' current angle in degrees (positive turns right).
    float steerAngle() const { return steering; }
    // The steering as ramped from the controls, -1..1 of what the speed allows.
    float steerInput() const { return steerAmount; }
    // Degrees of full lock at this speed: maxSteerAngle at walking pace, then as much as
    // gives `steerPull` of sideways pull.
    float SteerReach(float speedKmh) const;
    // Distance from the steering axle to the middle of the rear axles, in metres.
    float Wheelbase() const;
    // One step of the steering ramp: `current` towards `target` (both -1..1) at `rate` per
    // second, and at `returnRate` while it comes back towards or across straight ahead.
    static float RampSteer(float current, float target, float rate, float returnRate, float dt);
    // The controls applied in the last step.
    const DrivingControls& appliedControls() const { return applied; }

    // Controls from code (the autopilot) instead of the engine's input, until cleared.
    void SetInputOverride(const DrivingControls& controls);
    void ClearInputOverride();
    bool HasInputOverride() const { return hasOverride; }

    // "" when the wheels are usable, else what is wrong (missing wheel objects, wrong count).
    std::string Validate() const;
    // Wheels that touch the ground after the last step.
    int WheelsOnGround() const;
    // One wheel after the last step: on the ground or not, where, and how much it slides.
    struct WheelContact {
        bool onGround = false;
        Vec3 point;
        float slip = 0;  // 0 gripping .. 1 sliding (a locked, spinning or sideways tyre)
    };
    WheelContact ContactOf(int wheel) const;
    // The Bullet vehicle once built (at the first step with a body), else nullptr.
    btRaycastVehicle* BulletVehicle() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    int StepOrder() const override { return 20; }
    void PreStep(float dt) override;
    void PostStep(float dt) override;
    void OnBodyRemoved(Rigidbody& body) override;

    static void Reflect(TypeRegistry& types);

private:
    struct Sim;
    bool Build();
    void Teardown();

    std::unique_ptr<Sim> sim;
    bool reported = false;
    bool hasOverride = false;
    DrivingControls overrideControls;
    DrivingControls applied;
    float speed = 0;              // m/s
    float steering = 0;           // degrees
    float steerAmount = 0;        // the ramped steering control, -1..1
    mutable float wheelbase = 0;  // worked out from the wheels once known
};

}  // namespace hw
