#include "platform/physics/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace hw {

namespace {
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void Autopilot::SetActive(bool on) {
    active = on;
    if (!on && overriding) {
        if (auto* v = GetComponent<VehicleController>()) v->ClearInputOverride();
        overriding = false;
    }
}

void Autopilot::Continue() {
    if (!waiting) return;
    waiting = false;
    ++routeIndex;
}

Vec3 Autopilot::PointAt(int i) const {
    const RoutePoint& p = route[static_cast<size_t>(i)];
    if (SceneObject* o = p.target.Get()) return o->transform().position();
    return p.position;
}

// The fastest the truck may go now so that it can still take every bend and make every
// stop ahead within the distance it has.
float Autopilot::SpeedLimitAhead(Vec3 from, float cruise) const {
    float limit = cruise;
    float along = 0;
    Vec3 prev = from;
    int n = static_cast<int>(route.size());
    // Only as far as it could take to stop from the cruise speed, and a margin.
    float horizon = cruise * cruise / (2.0f * std::max(0.1f, planningDeceleration)) + 2 * arriveRadius;
    for (int i = routeIndex; i < n && along < horizon; ++i) {
        Vec3 here = PointAt(i);
        along += Flat(here - prev).Length();
        const RoutePoint& rp = route[static_cast<size_t>(i)];
        float pointSpeed = rp.speedKmh > 0 ? rp.speedKmh / 3.6f : cruise;
        if (rp.stop || i == n - 1)
            pointSpeed = 0;
        else
            pointSpeed = std::min(pointSpeed, CornerSpeed(i, here));
        float stopMargin = (rp.stop || i == n - 1) ? arriveRadius * 0.5f : 0.0f;
        float room = std::max(0.0f, along - stopMargin);
        limit = std::min(limit, std::sqrt(pointSpeed * pointSpeed + 2.0f * planningDeceleration * room));
        prev = here;
    }
    return limit;
}

// How fast the bend at point i may be taken, from the angle the route turns there. Cached
// for fixed points; recomputed when the point follows an object.
float Autopilot::CornerSpeed(int i, Vec3 here) const {
    Vec3 prev;
    size_t n = route.size();
    if (i == 0) return 1e9f;  // where the route starts there is no bend
    if (cornerCache.size() != n || cachedFor != cornerAcceleration) {
        cornerCache.assign(n, -1.0f);
        cachedFor = cornerAcceleration;
    }
    const RoutePoint& rp = route[static_cast<size_t>(i)];
    bool moving = rp.target.Get() || (i + 1 < static_cast<int>(n) && route[static_cast<size_t>(i) + 1].target.Get());
    float& cached = cornerCache[static_cast<size_t>(i)];
    if (cached >= 0 && !moving) return cached;
    float speed = 1e9f;
    prev = PointAt(i - 1);  // the bend is the route's own, not the truck's approach
    Vec3 in = Flat(here - prev), out = Flat(PointAt(i + 1) - here);
    float li = in.Length(), lo = out.Length();
    if (li > 0.01f && lo > 0.01f) {
        float c = std::clamp(Dot(in, out) / (li * lo), -1.0f, 1.0f);
        float turn = std::acos(c);
        if (turn > 0.01f) {
            float radius = std::min(li, lo) / (2.0f * std::sin(turn * 0.5f));
            speed = std::sqrt(cornerAcceleration * radius);
        }
    }
    cached = speed;
    return speed;
}

void Autopilot::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->AddStepper(*this);
}

void Autopilot::OnDisable() {
    if (overriding)
        if (auto* v = GetComponent<VehicleController>()) v->ClearInputOverride();
    overriding = false;
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->RemoveStepper(*this);
}

void Autopilot::PreStep(float dt) {
    auto* vehicle = GetComponent<VehicleController>();
    auto* rb = GetComponent<Rigidbody>();
    if (!active || !vehicle || !rb) return;
    overriding = true;
    DrivingControls c;
    if (rb->isKinematic) {
        // Held by a loading point or the finish line: wait, keep the brake on for the release.
        c.brake = 1;
        vehicle->SetInputOverride(c);
        return;
    }
    float speed = vehicle->speedKmh() / 3.6f;
    if (waiting) {
        c.brake = 1;
        if (waitLeft > 0) {
            waitLeft -= dt;
            if (waitLeft <= 0) {
                waiting = false;
                ++routeIndex;
            }
        }
        vehicle->SetInputOverride(c);
        return;
    }
    int n = static_cast<int>(route.size());
    Transform& t = transform();
    Vec3 pos = t.position();
    if (!started) {
        // Join the route at the point nearest the truck, or the one after it when that is behind.
        started = true;
        int best = routeIndex;
        float bestDist = 1e30f;
        for (int i = routeIndex; i < n; ++i) {
            float d = Flat(PointAt(i) - pos).Length();
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        if (best + 1 < n && !route[static_cast<size_t>(best)].stop &&
            Dot(Flat(PointAt(best + 1) - PointAt(best)), Flat(pos - PointAt(best))) > 0)
            ++best;
        routeIndex = best;
    }
    // Points passed or reached are done; a stop needs the truck to come to rest by it.
    while (routeIndex < n) {
        Vec3 target = PointAt(routeIndex);
        float dist = Flat(target - pos).Length();
        const RoutePoint& rp = route[static_cast<size_t>(routeIndex)];
        bool last = routeIndex == n - 1;
        Vec3 from = routeIndex > 0 ? PointAt(routeIndex - 1) : pos;
        Vec3 seg = Flat(target - from);
        bool passed = seg.SqrLength() > 0.01f && Dot(Flat(pos - target), seg) > 0;
        if (rp.stop || last) {
            if ((dist < arriveRadius || passed) && std::fabs(speed) < 0.5f) {
                if (rp.stop) {
                    waiting = true;
                    waitLeft = rp.wait;
                    if (!(waitLeft > 0)) waitLeft = 0;
                } else {
                    ++routeIndex;
                }
                c.brake = 1;
                vehicle->SetInputOverride(c);
                return;
            }
            break;
        }
        if (dist < arriveRadius || passed) {
            ++routeIndex;
            continue;
        }
        break;
    }
    if (routeIndex >= n) {
        c.brake = 1;
        vehicle->SetInputOverride(c);
        return;
    }
    // Steer for the point, looking past it when it is close so bends are taken smoothly.
    Vec3 aim = PointAt(routeIndex);
    float dist = Flat(aim - pos).Length();
    if (dist < arriveRadius * 2 && routeIndex + 1 < n && !route[static_cast<size_t>(routeIndex)].stop)
        aim = Lerp(aim, PointAt(routeIndex + 1), 1.0f - dist / (arriveRadius * 2));
    Vec3 local = t.InverseTransformDirection(aim - pos);
    float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    float reach = vehicle->SteerReach(speed * 3.6f);
    c.steer = std::clamp(angle / std::max(1.0f, reach), -1.0f, 1.0f);

    float cruise = std::min(cruiseKmh, vehicle->topSpeedKmh) / 3.6f;
    float want = SpeedLimitAhead(pos, cruise);
    // Far off the heading: crawl round rather than sweep wide.
    if (std::fabs(angle) > 45.0f) want = std::min(want, 4.0f);
    float err = want - speed;
    if (err > 0)
        c.throttle = std::clamp(0.3f + err * 0.4f, 0.0f, 1.0f);
    else if (err < -0.5f)
        c.brake = std::clamp(-err * 0.25f, 0.0f, 1.0f);
    if (want < 0.3f && std::fabs(speed) < 1.0f) {
        c.throttle = 0;
        c.brake = 1;
    }
    vehicle->SetInputOverride(c);
}

void Autopilot::SetRoute(std::vector<RoutePoint> newRoute) {
    route = std::move(newRoute);
    routeIndex = 0;
    cornerCache.clear();
    started = false;
    waiting = false;
    waitLeft = 0;
}

void RoutePoint::Reflect(TypeRegistry& types) {
    types.Record<RoutePoint>("RoutePoint")
        .Field("position", &RoutePoint::position)
        .Field("target", &RoutePoint::target)
        .Field("speedKmh", &RoutePoint::speedKmh)
        .Field("stop", &RoutePoint::stop)
        .Field("wait", &RoutePoint::wait);
}

void Autopilot::Reflect(TypeRegistry& types) {
    types.Component<Autopilot>("Autopilot")
        .Field("route", &Autopilot::route)
        .Property<bool>(
            "active", [](const Autopilot& a) { return a.active; },
            [](Autopilot& a, const bool& on) { a.SetActive(on); })
        .Field("cruiseKmh", &Autopilot::cruiseKmh)
        .Field("cornerAcceleration", &Autopilot::cornerAcceleration)
        .Field("planningDeceleration", &Autopilot::planningDeceleration)
        .Field("arriveRadius", &Autopilot::arriveRadius)
        .Field("routeIndex", &Autopilot::routeIndex)
        .Property<bool>("waiting", [](const Autopilot& a) { return a.IsWaiting(); })
        .Op("SetActive", &Autopilot::SetActive)
        .Op("Continue", &Autopilot::Continue)
        .Op("Finished", &Autopilot::Finished);
}

}  // namespace hw
