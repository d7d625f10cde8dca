#include "app/CarefulDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace hw {

namespace {

constexpr float ArriveRadius = 4;   // metres from a point that count as reached
constexpr float CreepSpeed = 1.5f;  // m/s up to a stop it has not reached yet
constexpr float PlanMetres = 300;   // how far ahead it looks for limits and stops
constexpr float SteerBand = 1.2f;   // degrees of wheel it lets be before pressing a key

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

CarefulDriver::CarefulDriver(Settings s, ControlMap keys) : settings(s), map(std::move(keys)), random(s.seed) {}

void CarefulDriver::SetRoute(std::vector<RoutePoint> points, float cruiseKmh) {
    route = std::move(points);
    cruise = cruiseKmh / 3.6f;
    index = 0;
    pending.clear();
    held.clear();
}

void CarefulDriver::Rejoin(const SceneObject& truck) {
    Vec3 here = truck.transform().position();
    int best = 0;
    for (int i = 1; i < routeSize(); ++i)
        if (FlatDistance(PointAt(i), here) < FlatDistance(PointAt(best), here)) best = i;
    index = best;
    Advance(here);
}

Vec3 CarefulDriver::PointAt(int i) const {
    const RoutePoint& p = route[static_cast<size_t>(i)];
    if (SceneObject* o = p.target.Get()) return o->transform().position();
    return p.position;
}

float CarefulDriver::LimitAt(int i) const {
    const RoutePoint& p = route[static_cast<size_t>(i)];
    if (p.stop) return 0;
    float limit = (p.speedKmh > 0 ? p.speedKmh / 3.6f : cruise) * settings.speedShare;
    // A bend: the turn at this point over the legs either side of it.
    if (i > 0 && i + 1 < routeSize()) {
        Vec3 a = Flat(PointAt(i) - PointAt(i - 1)), b = Flat(PointAt(i + 1) - PointAt(i));
        float la = a.Length(), lb = b.Length();
        if (la > 0.1f && lb > 0.1f) {
            float turn = Angle(a, b) * Mathf::Deg2Rad;
            if (turn > 0.02f) {
                float radius = 0.5f * (la + lb) / turn;
                float pull = settings.cornerAcceleration * settings.speedShare * settings.speedShare;
                limit = std::min(limit, std::sqrt(pull * radius));
            }
        }
    }
    return limit;
}

float CarefulDriver::TargetSpeed(Vec3 here) const {
    float v = cruise * settings.speedShare;
    float distance = FlatDistance(here, PointAt(index));
    for (int j = index; j < routeSize() && distance < PlanMetres; ++j) {
        float limit = LimitAt(j);
        v = std::min(v, std::sqrt(limit * limit + 2 * settings.braking * distance));
        if (route[static_cast<size_t>(j)].stop) {
            // Rolls on slowly until it is there: the loading point holds the truck.
            if (j == index && distance > 2) v = std::max(v, CreepSpeed);
            break;
        }
        if (j + 1 < routeSize()) distance += FlatDistance(PointAt(j), PointAt(j + 1));
    }
    return v;
}

Vec3 CarefulDriver::Aim(Vec3 here, float ahead) const {
    if (Finished()) return PointAt(routeSize() - 1);
    // From its place on the leg it drives along, `ahead` metres down the road.
    Vec3 end = PointAt(index);
    Vec3 from = end;
    if (index > 0) {
        Vec3 a = PointAt(index - 1), leg = Flat(end - a);
        float len2 = leg.SqrLength();
        float t = len2 > 1e-4f ? std::clamp(Dot(Flat(here - a), leg) / len2, 0.0f, 1.0f) : 1.0f;
        from = a + (end - a) * t;
    }
    float left = ahead;
    for (int j = index;; ++j) {
        float d = FlatDistance(from, end);
        if (d >= left) return from + (end - from) * (left / d);
        left -= d;
        from = end;
        if (j + 1 >= routeSize()) return end;
        end = PointAt(j + 1);
    }
}

void CarefulDriver::Advance(Vec3 here) {
    while (index < routeSize()) {
        Vec3 p = PointAt(index);
        Vec3 before = index > 0 ? PointAt(index - 1) : here;
        float beyond = Dot(Flat(here - p), Flat(p - before).Normalized());
        bool stop = route[static_cast<size_t>(index)].stop;
        // A stop counts once it has held the truck (or the truck went well past it).
        if ((!stop && (FlatDistance(here, p) < ArriveRadius || beyond > 0)) || (stop && beyond > 8))
            ++index;
        else
            break;
    }
}

std::string CarefulDriver::KeyFor(ControlAction action) const {
    const auto& keys = map.Binding(action).keys;
    return keys.empty() ? std::string() : keys.front();
}

DrivingControls CarefulDriver::Controls(const ControlMap& map, const std::vector<std::string>& keys) {
    auto on = [&](ControlAction a) {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return map.HasKey(a, k); }) ? 1.0f
                                                                                                             : 0.0f;
    };
    DrivingControls c;
    c.throttle = on(ControlAction::Throttle) - on(ControlAction::Brake);
    c.steer = on(ControlAction::SteerRight) - on(ControlAction::SteerLeft);
    c.handbrake = on(ControlAction::Handbrake);
    return c;
}

std::vector<std::string> CarefulDriver::Decide(SceneObject& truck, VehicleController& vehicle, float dt) {
    std::vector<std::string> keys;
    auto press = [&](ControlAction a) {
        if (std::string k = KeyFor(a); !k.empty()) keys.push_back(k);
    };
    const Transform& t = truck.transform();
    Vec3 here = t.position();
    Rigidbody* body = truck.GetComponent<Rigidbody>();
    float speed = vehicle.speedKmh() / 3.6f;

    // Held by a loading or delivery point: that was the stop, and it keeps its foot on the
    // gas for when the point lets go (a held truck does not answer its controls).
    waiting = body && body->isKinematic;
    if (waiting && index < routeSize() && route[static_cast<size_t>(index)].stop &&
        FlatDistance(here, PointAt(index)) < 20)
        ++index;
    Advance(here);
    if (Finished()) {
        if (speed > 0.3f) press(ControlAction::Brake);
        return keys;
    }
    // A stop that does not hold the truck: stand there for its wait, then go on.
    const RoutePoint& next = route[static_cast<size_t>(index)];
    if (next.stop && FlatDistance(here, PointAt(index)) < ArriveRadius && std::fabs(speed) < 0.5f) {
        waiting = true;
        if ((stopWait += dt) >= std::max(next.wait, 0.5f)) {
            stopWait = 0;
            ++index;
        }
        return keys;
    }
    stopWait = 0;

    float target = TargetSpeed(here);
    if (speed < target - 0.4f)
        press(ControlAction::Throttle);
    else if (speed > target + 0.8f && speed > 0.3f)
        press(ControlAction::Brake);

    // Steering: the wheel angle that would carry it through a point on the road ahead, aimed
    // a little off by its unsteady hand, against where it sees the wheel going.
    if ((wanderLeft -= dt) <= 0) {
        wanderGoal = std::normal_distribution<float>(0, settings.steerNoise)(random);
        wanderLeft = std::uniform_real_distribution<float>(0.4f, 1.2f)(random);
    }
    wander = Mathf::MoveTowards(wander, wanderGoal, 2.0f * dt);
    Vec3 ahead = Flat(t.forward()).Normalized();
    Vec3 right{ahead.z, 0, -ahead.x};
    Vec3 to = Flat(Aim(here, std::clamp(5 + 0.6f * std::fabs(speed), 6.0f, 14.0f)) - here);
    float distance = std::max(1.0f, to.Length());
    float alpha = std::atan2(Dot(to, right), Dot(to, ahead));
    float wanted = std::atan(2 * wheelbase * std::sin(alpha) / distance) * Mathf::Rad2Deg + wander;
    // Where the steering will be when this decision reaches it: it knows what it has already
    // pressed, and the truck's own ramp turns each held key into a growing lock.
    float lock = std::max(1.0f, vehicle.SteerReach(std::fabs(vehicle.speedKmh())));
    float seen = vehicle.steerInput();
    for (const Decision& d : pending)
        seen = VehicleController::RampSteer(seen, Controls(map, d.keys).steer, vehicle.steerRate,
                                            vehicle.steerReturnRate, dt);
    float want = std::clamp(wanted / lock, -1.0f, 1.0f);
    float band = SteerBand / lock;
    if (want - seen > band)
        press(ControlAction::SteerRight);
    else if (want - seen < -band)
        press(ControlAction::SteerLeft);
    return keys;
}

void CarefulDriver::Frame(SceneObject& truck, float dt) {
    auto* vehicle = truck.GetComponent<VehicleController>();
    if (!vehicle || route.empty()) return;
    if (wheelbase <= 0) wheelbase = vehicle->Wheelbase() > 0 ? vehicle->Wheelbase() : 4.0f;
    now += dt;
    pending.push_back({now, Decide(truck, *vehicle, dt)});
    while (!pending.empty() && pending.front().at <= now - settings.reactionSeconds + 1e-6) {
        held = pending.front().keys;
        pending.pop_front();
    }
    vehicle->SetInputOverride(Controls(map, held));
}

}  // namespace hw
