/*
 * Drives a truck with Bullet's raycast vehicle, where the wheels are rays cast from one rigid body
 * and not bodies of their own. The first fixed step that finds a body checks the settings and
 * builds the simulation state. Each step cleans the controls and turns them into steering, engine,
 * brake and anti-roll forces. After the step the wheel results are copied out, and those copies
 * feed the next step's anti-roll and the contact queries. Losing the body or being disabled drops
 * the state, and a later step can build it anew.
 */
#include "platform/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/GroundRaycaster.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

namespace {

float Clean(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

}  // namespace

// Exists from a successful Build until Teardown. The per-wheel vectors share one index with
// `wheels` and with Bullet's own wheel list.
struct VehicleController::Sim {
    PhysicsWorld* world = nullptr;
    // Not owned; OnBodyRemoved drops the whole Sim so this never outlives the body's removal.
    btRigidBody* body = nullptr;
    // Declared before the vehicle, which keeps a raw pointer to it: members are destroyed in
    // reverse order, so the vehicle goes first.
    std::unique_ptr<GroundRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    // Whether the vehicle is registered as an action of the world; false while the body is
    // kinematic.
    bool inWorld = false;
    std::vector<Ref<SceneObject>> wheelRefs;
    // Ground contact and suspension length of each wheel after the last step (Bullet clears
    // its own when the wheel transforms are refreshed for the visuals).
    std::vector<char> inContact;
    std::vector<float> suspensionLength;
    std::vector<Vec3> contactPoint;          // where each wheel touches the ground, world space
    std::vector<float> slip;                 // 0 gripping .. 1 sliding, sideways or along
    std::vector<Quat> wheelRestRotation;     // relative to the vehicle, kept under the spin
    // Indices into the wheels, the one at negative x first. Two wheels on opposite sides pair up
    // when their z differs by less than 0.25, so 2.0 and 2.1 make an axle.
    std::vector<std::pair<int, int>> axles;  // left/right wheel pairs for the anti-roll bar
};

VehicleController::VehicleController() = default;

// Only the settings are copied. The copy gets no Sim and builds its own, since two controllers
// must not share one Bullet vehicle. A new setting has to be added to this list as well as to
// Reflect.
VehicleController::VehicleController(const VehicleController& o)
    : Component(o),
      FixedStepper(),
      wheels(o.wheels),
      maxEngineForce(o.maxEngineForce),
      maxBrakeForce(o.maxBrakeForce),
      handbrakeForce(o.handbrakeForce),
      topSpeedKmh(o.topSpeedKmh),
      maxReverseKmh(o.maxReverseKmh),
      maxSteerAngle(o.maxSteerAngle),
      steerPull(o.steerPull),
      steerRate(o.steerRate),
      steerReturnRate(o.steerReturnRate),
      antiRoll(o.antiRoll),
      rollInfluence(o.rollInfluence),
      rollingResistance(o.rollingResistance) {}

VehicleController::~VehicleController() { Teardown(); }

// Replaces the engine's driving input as a whole, not control by control. The values are stored
// raw and are cleaned in PreStep.
void VehicleController::SetInputOverride(const DrivingControls& controls) {
    hasOverride = true;
    overrideControls = controls;
}

void VehicleController::ClearInputOverride() { hasOverride = false; }

// Returns the first problem found, or an empty string when the truck can be built. Build relies on
// this: it uses the wheel objects without checking them for null again.
std::string VehicleController::Validate() const {
    const SceneObject* o = gameObject();
    if (!o) return "it is not on an object";
    if (wheels.empty()) return "it has no wheels";
    if (wheels.size() != 4 && wheels.size() != 6)
        return "it has " + std::to_string(wheels.size()) + " wheels; a truck has 4 or 6";
    if (!o->GetComponent<Rigidbody>()) return "its object has no Rigidbody";
    for (size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& w = wheels[i];
        // An empty name is refused whatever FindPath returns for it.
        if (!o->FindPath(w.object) || w.object.empty())
            return "wheel " + std::to_string(i) + " names '" + w.object + "', which is not a child object";
        if (!(w.radius > 0) || !std::isfinite(w.radius)) return "wheel " + std::to_string(i) + " has a bad radius";
        if (!(w.suspensionRestLength > 0) || !std::isfinite(w.suspensionRestLength))
            return "wheel " + std::to_string(i) + " has a bad suspension length";
        if (!(w.suspensionStiffness > 0) || !std::isfinite(w.suspensionStiffness))
            return "wheel " + std::to_string(i) + " has a bad suspension stiffness";
    }
    return "";
}

// Distance between the mean z of the steered wheels and that of the others, cached once it is
// usable. With steered wheels at 2.5 and the rest at -1 and -2 the means are 2.5 and -1.5, giving
// 4.
float VehicleController::Wheelbase() const {
    if (wheelbase > 0) return wheelbase;
    const SceneObject* o = gameObject();
    float front = 0, rear = 0;
    int fronts = 0, rears = 0;
    for (const VehicleWheel& w : wheels) {
        const SceneObject* wo = o ? o->FindPath(w.object) : nullptr;
        if (!wo) continue;
        float z = wo->transform().localPosition.z;
        // Adds up the offsets of the objects between the wheel and the vehicle; their rotation and
        // scale are not taken into account.
        for (const SceneObject* p = wo->parent(); p && p != o; p = p->parent()) z += p->transform().localPosition.z;
        if (w.steer)
            front += z, ++fronts;
        else
            rear += z, ++rears;
    }
    float base =
        fronts && rears ? std::fabs(front / static_cast<float>(fronts) - rear / static_cast<float>(rears)) : 0.0f;
    // Not cached, so the next call measures again.
    if (!(base > 0.5f)) return 4.0f;  // no usable axles yet: a middling truck's
    wheelbase = base;
    return base;
}

// Largest steering angle in degrees at this speed. With a wheelbase of 4 and steerPull 4, 36 km/h
// is 10 m/s, and atan(16 / 100) allows about 9 degrees; at 72 km/h it is about 2.3.
float VehicleController::SteerReach(float speedKmh) const {
    float v = std::fabs(speedKmh) / 3.6f;
    float lock = std::max(0.0f, maxSteerAngle);
    // The speed test also keeps the division by v² below away from zero.
    if (!(steerPull > 0) || v < 0.1f) return lock;
    // A turn of radius R = wheelbase / tan(angle) at speed v pulls v² / R sideways.
    float limit = std::atan(Wheelbase() * steerPull / (v * v)) * Mathf::Rad2Deg;
    return std::min(lock, limit);
}

// Moves the steering amount towards the target by at most rate times dt. From 0.8 to target 0 with
// a return rate of 3 and dt 0.02 the step is 0.06, giving 0.74.
float VehicleController::RampSteer(float current, float target, float rate, float returnRate, float dt) {
    if (!std::isfinite(current)) current = 0;
    // Letting go, easing off or swapping sides all come back at the quicker return rate.
    bool returning = std::fabs(target) < std::fabs(current) || target * current < 0;
    float step = std::max(0.0f, returning ? returnRate : rate) * std::max(0.0f, dt);
    return Mathf::MoveTowards(current, target, step);
}

int VehicleController::WheelsOnGround() const {
    if (!sim || !sim->vehicle) return 0;
    int n = 0;
    for (char c : sim->inContact) n += c ? 1 : 0;
    return n;
}

// An index out of range, or a vehicle not in the world, yields a default WheelContact.
VehicleController::WheelContact VehicleController::ContactOf(int i) const {
    WheelContact c;
    if (!sim || !sim->inWorld || i < 0 || i >= static_cast<int>(sim->inContact.size())) return c;
    const auto k = static_cast<size_t>(i);
    c.onGround = sim->inContact[k] != 0;
    c.point = sim->contactPoint[k];
    c.slip = sim->slip[k];
    return c;
}

// Null until a step has built the vehicle. Teardown destroys it, so callers should not keep the
// pointer.
btRaycastVehicle* VehicleController::BulletVehicle() const { return sim ? sim->vehicle.get() : nullptr; }

void VehicleController::OnEnable() {
    // Enabling again allows one new report, and also a new try at building, because PreStep does
    // not build while this is set.
    reported = false;
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->AddStepper(*this);
    // Scene data is complete by now; code-built trucks are checked again at their first step.
    if (gameObject() && !wheels.empty()) {
        std::string problem = Validate();
        if (!problem.empty()) {
            engine().log.Error("physics: VehicleController on '" + gameObject()->Path() + "': " + problem);
            reported = true;
        }
    }
}

void VehicleController::OnDisable() {
    Teardown();
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->RemoveStepper(*this);
}

// The Bullet vehicle holds a raw pointer to the body and must go with it. The next PreStep finds
// no Sim and tries to build again.
void VehicleController::OnBodyRemoved(Rigidbody& body) {
    if (gameObject() && body.gameObject() == gameObject()) Teardown();
}

void VehicleController::Teardown() {
    if (!sim) return;
    // The world keeps only a raw pointer to the action, so it has to be taken out before the
    // vehicle is destroyed.
    if (sim->vehicle && sim->inWorld) sim->world->BulletWorld()->removeAction(sim->vehicle.get());
    sim.reset();
}

// Makes the Sim in a local and hands it over only when complete, so a failure leaves `sim` null. A
// missing world or body fails silently and is tried again next step; a failed Validate is logged
// once and stops the tries.
bool VehicleController::Build() {
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    auto* rb = GetComponent<Rigidbody>();
    if (!world || !rb) return false;
    btRigidBody* body = world->BulletBody(*rb);
    if (!body) return false;
    std::string problem = Validate();
    if (!problem.empty()) {
        if (!reported) engine().log.Error("physics: VehicleController on '" + gameObject()->Path() + "': " + problem);
        reported = true;
        return false;
    }
    auto s = std::make_unique<Sim>();
    s->world = world;
    s->body = body;
    s->raycaster = std::make_unique<GroundRaycaster>(*world->BulletWorld(), *body);
    btRaycastVehicle::btVehicleTuning tuning;
    s->vehicle = std::make_unique<btRaycastVehicle>(tuning, body, s->raycaster.get());
    // Right is x, up is y and forward is z, matching the body axes PreStep reads for speed and
    // anti-roll.
    s->vehicle->setCoordinateSystem(0, 1, 2);
    Transform& self = transform();
    Vec3 origin = world->BodyOriginOffset(*rb);  // object origin in body space
    Quat selfRot = self.rotation();
    std::vector<Vec3> local;
    for (const VehicleWheel& w : wheels) {
        SceneObject* wo = gameObject()->FindPath(w.object);
        // The wheel's offset with the vehicle's rotation taken out, still in world units.
        Vec3 p = selfRot.Inverse() * (wo->transform().position() - self.position());
        // For a wheel centre at y 0.5 and a rest length of 0.3, the connection sits at 0.8.
        local.push_back(p);
        // The chassis hangs from the top of the suspension; the wheel centre sits below it at rest.
        btVector3 connection = ToBt(origin + p + Vec3{0, w.suspensionRestLength, 0});
        btWheelInfo& info = s->vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                 w.suspensionRestLength, w.radius, tuning, w.steer);
        info.m_suspensionStiffness = w.suspensionStiffness;
        info.m_wheelsDampingCompression = w.dampingCompression;
        info.m_wheelsDampingRelaxation = w.dampingRelaxation;
        info.m_frictionSlip = w.grip;
        info.m_rollInfluence = rollInfluence;
        // Bullet wants centimetres: 0.3 becomes 30. Travel equal to the rest length lets the
        // suspension range from about zero to twice that length.
        info.m_maxSuspensionTravelCm = w.suspensionRestLength * 100.0f;
        // Bullet caps the suspension force at this value; set this high, the stiffness and damping
        // decide in practice.
        info.m_maxSuspensionForce = 1e9f;
        s->wheelRefs.emplace_back(wo);
        s->inContact.push_back(0);
        s->suspensionLength.push_back(w.suspensionRestLength);
        s->contactPoint.emplace_back();
        s->slip.push_back(0);
        // The mounting rotation relative to the vehicle, which LateUpdate puts back under the
        // spin.
        s->wheelRestRotation.push_back((selfRot.Inverse() * wo->transform().rotation()).Normalized());
    }
    // Axles: a left and a right wheel at the same length position.
    for (size_t i = 0; i < local.size(); ++i)
        for (size_t j = i + 1; j < local.size(); ++j)
            if (std::fabs(local[i].z - local[j].z) < 0.25f && local[i].x * local[j].x < 0)
                s->axles.emplace_back(local[i].x < 0 ? static_cast<int>(i) : static_cast<int>(j),
                                      local[i].x < 0 ? static_cast<int>(j) : static_cast<int>(i));
    // Gives the wheels a world transform before the first step; false takes the body's own pose,
    // not the interpolated one of its motion state.
    for (int i = 0; i < s->vehicle->getNumWheels(); ++i) s->vehicle->updateWheelTransform(i, false);
    sim = std::move(s);
    return true;
}

// Runs before the physics step: builds the vehicle if needed, then sets this step's steering,
// drive, brakes and anti-roll forces.
void VehicleController::PreStep(float dt) {
    auto* rb = GetComponent<Rigidbody>();
    if (!rb) return;
    if (!sim) {
        if (reported || !Build()) return;
    }
    Sim& s = *sim;
    btDynamicsWorld& world = *s.world->BulletWorld();
    if (rb->isKinematic) {
        // Held: no driving model at all, so nothing nudges the body.
        if (s.inWorld) world.removeAction(s.vehicle.get());
        s.inWorld = false;
        speed = 0;
        steerAmount = 0;
        applied = {};
        return;
    }
    // First step, or first one after being held: the springs restart at rest length instead of
    // with the compression they had before.
    if (!s.inWorld) {
        world.addAction(s.vehicle.get());
        s.inWorld = true;
        s.vehicle->resetSuspension();
    }
    btRaycastVehicle& v = *s.vehicle;
    DrivingControls in = hasOverride ? overrideControls : engine().input.driving;
    DrivingControls c;
    c.throttle = Clean(in.throttle, -1, 1);
    c.brake = Clean(in.brake, 0, 1);
    c.steer = Clean(in.steer, -1, 1);
    c.handbrake = Clean(in.handbrake, 0, 1);
    applied = c;

    btVector3 forward = s.body->getWorldTransform().getBasis().getColumn(2);
    // Signed speed along the vehicle's own forward axis in m/s, negative when rolling backwards.
    speed = forward.dot(s.body->getLinearVelocity());
    float top = topSpeedKmh / 3.6f;
    // Bullet lets a resting body fall asleep, and a sleeping truck would not respond to the
    // engine.
    if (c.throttle != 0 || c.brake != 0 || c.steer != 0 || c.handbrake != 0) s.body->activate(true);

    // Steering: every control (keys, pedals on screen, stick, script, autopilot) ramps in and
    // out, and the reach shrinks with speed, so full lock at speed stays a firm turn.
    steerAmount = RampSteer(steerAmount, c.steer, steerRate, steerReturnRate, dt);
    // With the handbrake pulled the limit is off: a handbrake turn is the driver's own call.
    steering = steerAmount * (c.handbrake > 0.5f ? maxSteerAngle : SteerReach(speed * 3.6f));

    // Engine: full force from standstill, fading to nothing at top speed (and at the reverse limit).
    float engineForce = 0;
    float brakeForce = maxBrakeForce * c.brake;
    if (c.throttle > 0) {
        // Within 0.5 m/s of standstill the throttle drives at once; beyond that, throttle against
        // the motion acts as brake.
        if (speed < -0.5f)
            brakeForce = std::max(brakeForce, maxBrakeForce * c.throttle);  // rolling back: stop first
        else {
            // At half the top speed the force is still 1 - 0.25, or 75 percent. The floor of 1
            // avoids dividing by zero when topSpeedKmh is 0.
            float s01 = std::clamp(speed / std::max(1.0f, top), 0.0f, 1.0f);
            engineForce = maxEngineForce * c.throttle * (1.0f - s01 * s01);
        }
    } else if (c.throttle < 0) {
        if (speed > 0.5f)
            brakeForce = std::max(brakeForce, maxBrakeForce * -c.throttle);  // still going forward
        else {
            float r01 = std::clamp(-speed / std::max(1.0f, maxReverseKmh / 3.6f), 0.0f, 1.0f);
            // Reverse has 60 percent of the engine force, and the negative throttle gives the
            // sign. With 10000, full reverse throttle at half the reverse limit gives -4500.
            engineForce = maxEngineForce * 0.6f * c.throttle * (1.0f - r01 * r01);
        }
    }
    // The brake only bites with no drive on the wheel; a pulled handbrake locks the driven
    // wheels whatever the throttle says.
    if (brakeForce > 0 || c.handbrake > 0.5f) engineForce = 0;

    int driven = 0;
    // The engine force is shared among the driven wheels, so their number does not change the
    // total.
    for (const VehicleWheel& w : wheels) driven += w.drive ? 1 : 0;
    int n = v.getNumWheels();
    // The test guards the division: a body without mass has an inverse mass of 0.
    float weight = s.body->getMass() > 0 ? 1.0f / s.body->getInvMass() * 9.81f : 0.0f;
    // Rolling drag counts only while coasting or braking. 2000 kg weigh 19620 N, so a factor of
    // 0.02 brakes with about 392 N over all wheels.
    float rolling = engineForce == 0 ? rollingResistance * weight : 0.0f;
    for (int i = 0; i < n; ++i) {
        // Wheel i here is Bullet's wheel i, because Build added them in this order. Changing the
        // length or order of `wheels` afterwards breaks that match.
        const VehicleWheel& w = wheels[static_cast<size_t>(i)];
        // Bullet takes radians, while `steering` is in degrees.
        v.setSteeringValue(w.steer ? steering * Mathf::Deg2Rad : 0.0f, i);
        v.applyEngineForce(w.drive && driven > 0 ? engineForce / static_cast<float>(driven) : 0.0f, i);
        float b = (brakeForce + rolling) / static_cast<float>(n);
        // The handbrake acts only on wheels that do not steer. The share counts two steered
        // wheels, so it is split by 2 on four wheels and by 4 on six.
        if (!w.steer) b += handbrakeForce * c.handbrake / static_cast<float>(std::max(1, n - 2));
        // Bullet takes the brake as the most impulse a wheel may take from rolling in one step.
        v.setBrake(engineForce != 0 ? 0.0f : b * dt, i);
    }

    // Anti-roll bars: the more compressed side of an axle is pushed up, the other down.
    for (auto [l, r] : s.axles) {
        // How far the spring was shortened after the last step: rest 0.30 and length 0.25 give
        // 0.05. A wheel in the air counts as 0.
        auto compression = [&](int i) {
            return s.inContact[static_cast<size_t>(i)]
                       ? v.getWheelInfo(i).m_suspensionRestLength1 - s.suspensionLength[static_cast<size_t>(i)]
                       : 0.0f;
        };
        // With 0.10 on the left, 0.04 on the right and antiRoll 20000, the left side is pushed up
        // with 1200 N and the right side down with as much.
        float f = (compression(l) - compression(r)) * antiRoll;
        btVector3 up = s.body->getWorldTransform().getBasis().getColumn(1);
        // applyForce takes its point relative to the centre of mass, hence the subtraction.
        btVector3 com = s.body->getCenterOfMassPosition();
        // An end whose wheel is off the ground gets no force.
        if (s.inContact[static_cast<size_t>(l)])
            s.body->applyForce(up * f, v.getWheelInfo(l).m_raycastInfo.m_hardPointWS - com);
        if (s.inContact[static_cast<size_t>(r)])
            s.body->applyForce(up * -f, v.getWheelInfo(r).m_raycastInfo.m_hardPointWS - com);
    }
}

// Saves the wheel results right after the step, before LateUpdate refreshes the wheel transforms.
void VehicleController::PostStep(float) {
    if (!sim || !sim->inWorld) return;
    Sim& s = *sim;
    for (int i = 0; i < s.vehicle->getNumWheels(); ++i) {
        const btWheelInfo& info = s.vehicle->getWheelInfo(i);
        s.inContact[static_cast<size_t>(i)] = info.m_raycastInfo.m_isInContact ? 1 : 0;
        s.contactPoint[static_cast<size_t>(i)] = FromBt(info.m_raycastInfo.m_contactPointWS);
        // Bullet's skid is the share of the asked-for grip the tyre could give.
        s.slip[static_cast<size_t>(i)] =
            info.m_raycastInfo.m_isInContact ? std::clamp(1.0f - info.m_skidInfo, 0.0f, 1.0f) : 0.0f;
        // The next PreStep computes the anti-roll from this, so the bars react one step late.
        s.suspensionLength[static_cast<size_t>(i)] = info.m_raycastInfo.m_suspensionLength;
    }
}

// The wheel objects follow the wheels once per frame; nothing in the simulation reads them.
void VehicleController::LateUpdate() {
    if (!sim || !sim->inWorld) return;
    Sim& s = *sim;
    for (int i = 0; i < s.vehicle->getNumWheels(); ++i) {
        SceneObject* wo = s.wheelRefs[static_cast<size_t>(i)].Get();
        // A wheel object that no longer exists is skipped; its wheel goes on being simulated.
        if (!wo) continue;
        // True uses the body's interpolated pose, so the wheels line up with a chassis drawn
        // between two fixed steps.
        s.vehicle->updateWheelTransform(i, true);
        const btTransform& t = s.vehicle->getWheelInfo(i).m_worldTransform;
        // The wheel's spin and steer on top of how it was mounted.
        Quat wheelRot = FromBt(t.getRotation());
        wo->transform().SetPosition(FromBt(t.getOrigin()));
        // The right-hand rotation applies first: the mounting, then spin, steer and the vehicle's
        // own rotation.
        wo->transform().SetRotation((wheelRot * s.wheelRestRotation[static_cast<size_t>(i)]).Normalized());
    }
}

void VehicleWheel::Reflect(TypeRegistry& types) {
    types.Record<VehicleWheel>("VehicleWheel")
        .Field("object", &VehicleWheel::object)
        .Field("radius", &VehicleWheel::radius)
        .Field("suspensionRestLength", &VehicleWheel::suspensionRestLength)
        .Field("suspensionStiffness", &VehicleWheel::suspensionStiffness)
        .Field("dampingCompression", &VehicleWheel::dampingCompression)
        .Field("dampingRelaxation", &VehicleWheel::dampingRelaxation)
        .Field("grip", &VehicleWheel::grip)
        .Field("steer", &VehicleWheel::steer)
        .Field("drive", &VehicleWheel::drive);
}

// The properties are registered with a getter only and are worked out when read. tiltDeg is the
// angle between the vehicle's up axis and the world's, 0 when upright.
void VehicleController::Reflect(TypeRegistry& types) {
    types.Component<VehicleController>("VehicleController")
        .Field("wheels", &VehicleController::wheels)
        .Field("maxEngineForce", &VehicleController::maxEngineForce)
        .Field("maxBrakeForce", &VehicleController::maxBrakeForce)
        .Field("handbrakeForce", &VehicleController::handbrakeForce)
        .Field("topSpeedKmh", &VehicleController::topSpeedKmh)
        .Field("maxReverseKmh", &VehicleController::maxReverseKmh)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Field("steerPull", &VehicleController::steerPull)
        .Field("steerRate", &VehicleController::steerRate)
        .Field("steerReturnRate", &VehicleController::steerReturnRate)
        .Field("antiRoll", &VehicleController::antiRoll)
        .Field("rollInfluence", &VehicleController::rollInfluence)
        .Field("rollingResistance", &VehicleController::rollingResistance)
        .Property<float>("speedKmh", [](const VehicleController& v) { return v.speedKmh(); })
        .Property<float>("steerAngle", [](const VehicleController& v) { return v.steerAngle(); })
        .Property<float>("steerInput", [](const VehicleController& v) { return v.steerInput(); })
        .Property<int>("wheelsOnGround", [](const VehicleController& v) { return v.WheelsOnGround(); })
        .Property<float>("tiltDeg", [](const VehicleController& v) { return Angle(v.transform().up(), Vec3::Up()); })
        .Op("ClearInputOverride", &VehicleController::ClearInputOverride);
}

}  // namespace hw
