/*
 * Carries an object along a list of points at a set speed. While enabled it is registered as a
 * stepper with the engine's PhysicsWorld, which calls PreStep before each simulation step, so the
 * Transform written here is in place when Bullet runs. The points are gathered on the first step
 * and kept, so later edits to the waypoints count only after RefreshWaypoints. The index of the
 * next point carries over from step to step, and a pause leaves it untouched.
 */
#include "platform/physics/PathFollower.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

void PathFollower::Pause(float seconds) {
    paused = true;
    // A zero, negative, infinite or NaN time becomes 0, which PreStep takes as a pause that only
    // Resume ends.
    pauseLeft = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

void PathFollower::Resume() {
    paused = false;
    pauseLeft = 0;
}

void PathFollower::RefreshWaypoints() {
    points.clear();
    if (!waypointObjects.empty()) {
        // References that no longer resolve are skipped, so index counts the points kept, not the
        // entries of the list.
        for (auto& r : waypointObjects)
            if (SceneObject* o = r.Get()) points.push_back(o->transform().position());
    } else {
        for (Vec3 p : waypoints)
            if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) points.push_back(p);
    }
    havePoints = true;
    // A refresh on the way keeps the current target if that index still exists; otherwise the path
    // starts over at the first point.
    if (index >= static_cast<int>(points.size())) index = 0;
}

void PathFollower::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->AddStepper(*this);
}

void PathFollower::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->RemoveStepper(*this);
}

void PathFollower::PreStep(float dt) {
    if (!havePoints) {
        RefreshWaypoints();
        auto* rb = GetComponent<Rigidbody>();
        if (!warned && (!rb || !rb->isKinematic)) {
            engine().log.Warn("physics: PathFollower on '" + gameObject()->Path() +
                              "' moves an object without a kinematic Rigidbody; triggers will not see it");
            warned = true;
        }
        if (points.empty() && !warned) {
            engine().log.Warn("physics: PathFollower on '" + gameObject()->Path() + "' has no waypoints");
            warned = true;
        }
    }
    if (paused) {
        if (pauseLeft > 0) {
            pauseLeft -= dt;
            // The step in which the time runs out already drives: a pause of 0.05 s at 0.02 s
            // steps holds two steps and moves on the third.
            if (pauseLeft <= 0) Resume();
        }
        if (paused) return;
    }
    // Written as a negation so that a NaN speed also stops here.
    if (points.empty() || finished || !(speed > 0)) return;
    Transform& t = transform();
    Vec3 pos = t.position();
    // Metres to cover in this step. At speed 8 and dt 0.02 that is 0.16: with the next point 0.1
    // away, the object reaches it and spends the other 0.06 towards the point after.
    float budget = speed * dt;
    Vec3 heading{};
    // Walk the distance of this step along the path, through as many points as it reaches.
    for (int guard = 0; guard < 64 && budget > 0; ++guard) {
        Vec3 target = points[static_cast<size_t>(index)];
        Vec3 to = target - pos;
        float d = to.Length();
        // On top of the target there is no direction to divide out, so the heading of the previous
        // leg stays.
        if (d > 1e-6f) heading = to / d;
        if (d > budget) {
            pos = pos + to * (budget / d);
            budget = 0;
            break;
        }
        pos = target;
        // Points that coincide use up no budget; on a loop made only of such points, the guard of
        // 64 rounds is what ends the walk.
        budget -= d;
        if (index + 1 < static_cast<int>(points.size())) {
            ++index;
        } else if (loop && points.size() > 1) {
            index = 0;
        } else {
            finished = true;
            break;
        }
    }
    t.SetPosition(pos);
    // Turn only while the heading changed or the car has not yet come round to it.
    if (orientToPath && heading.SqrLength() > 0 && (!(heading == lastHeading) || turning)) {
        lastHeading = heading;
        Quat want = Quat::LookRotation(heading);
        Quat now = turnSpeed > 0 ? RotateTowards(t.rotation(), want, turnSpeed * dt) : want;
        t.SetRotation(now);
        // Stays true while a limited turn is under way. At 180 degrees per second and 0.02 s steps
        // a turn gains 3.6 degrees a step, so a right angle takes 25 steps; after that a straight
        // leg writes no rotation.
        turning = Angle(now, want) > 1e-3f;
    }
}

void PathFollower::Reflect(TypeRegistry& types) {
    types.Component<PathFollower>("PathFollower")
        .Field("waypoints", &PathFollower::waypoints)
        .Field("waypointObjects", &PathFollower::waypointObjects)
        .Field("speed", &PathFollower::speed)
        .Field("loop", &PathFollower::loop)
        .Field("orientToPath", &PathFollower::orientToPath)
        .Field("turnSpeed", &PathFollower::turnSpeed)
        .Property<bool>("isPaused", [](const PathFollower& p) { return p.IsPaused(); })
        .Property<int>("currentIndex", [](const PathFollower& p) { return p.CurrentIndex(); })
        .Op("Pause", &PathFollower::Pause)
        .Op("Resume", &PathFollower::Resume)
        .Op("IsPaused", &PathFollower::IsPaused)
        .Op("RefreshWaypoints", &PathFollower::RefreshWaypoints);
}

}  // namespace hw
