#include "cameras/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw {

namespace {

constexpr float ProbeAbove = 20;  // metres above the camera or the truck where the ground probe starts

}  // namespace

void ChaseCamera::NextView() {
    view = static_cast<View>((static_cast<int>(view) + 1) % ViewCount);
    snap = true;  // a cut, not a flight through the truck
}

void ChaseCamera::Snap() { snap = true; }

Vec3 ChaseCamera::CabEye(const SceneObject& truck) const {
    const SceneObject* glass = truck.FindPath("Cab/Windshield");
    if (!glass) return cabOffset;
    const Transform& t = truck.transform();
    Vec3 centre = t.InverseTransformPoint(glass->transform().position());
    float front = centre.z + 0.5f * std::fabs(glass->transform().lossyScale().z);
    return {cabOffset.x, centre.y, front + cabEyeAhead};
}

void ChaseCamera::Orbit(const Engine& e) {
    const Input& in = e.input;
    // Unscaled: the player turns the view at the same pace whatever the game's time does.
    float dt = e.time.unscaledDeltaTime;
    bool dragging = orbitMouseButton >= 0 && orbitMouseButton < 3 && in.mouseButton[orbitMouseButton];
    float sx = in.GetAxis("Look X"), sy = in.GetAxis("Look Y");
    if (dragging) {
        yaw += in.GetAxis("Mouse X") * orbitSpeed;
        pitch -= in.GetAxis("Mouse Y") * orbitSpeed;
        idle = 0;
    } else if (sx != 0 || sy != 0) {
        yaw += sx * stickSpeed * dt;
        pitch += sy * stickSpeed * dt;
        idle = 0;
    } else if ((idle += dt) >= returnDelay) {
        float k = 1.0f - std::exp(-std::max(0.0f, returnSharpness) * dt);
        yaw -= yaw * k;
        pitch -= pitch * k;
        if (std::fabs(yaw) < 0.01f && std::fabs(pitch) < 0.01f) yaw = pitch = 0;
    }
    yaw = Mathf::DeltaAngle(0, yaw);
}

SceneObject* ChaseCamera::FindTarget() {
    SceneObject* t = target.Get();
    // The truck that lost its load is taken away; the revived one is a new object.
    if (t && t->activeInHierarchy() && t->CompareTag("Player")) return t;
    SceneObject* found = engine().FindWithTag("Player");
    if (found != t) snap = true;
    target = found;
    return found;
}

void ChaseCamera::Goal(const SceneObject& truck, Vec3& position, Vec3& look) const {
    const Transform& tt = truck.transform();
    Vec3 at = tt.position();
    // Heading only: the camera does not rock with the body over bumps.
    Vec3 fwd = tt.forward();
    Vec3 flat{fwd.x, 0, fwd.z};
    if (flat.SqrLength() < 1e-6f) flat = Vec3::Forward();  // standing on its nose or tail
    flat = flat.Normalized();
    bool high = view == View::High && !lookBack;
    float back = high ? highDistance : behindDistance;
    float up = high ? highHeight : behindHeight;
    // Turned round the truck by the player, or right round to look back.
    Vec3 dir = Quat::Euler(0, yaw + (lookBack ? 180.0f : 0.0f), 0) * flat;
    float elevation = std::atan2(up, back) * Mathf::Rad2Deg;
    float turned = std::clamp(elevation + pitch, std::min(minElevation, elevation), std::max(maxElevation, elevation));
    float radius = std::hypot(back, up);
    position = at - dir * (radius * std::cos(turned * Mathf::Deg2Rad)) +
               Vec3{0, radius * std::sin(turned * Mathf::Deg2Rad), 0};
    look = at + Vec3{0, lookHeight, 0} + dir * lookAhead;
}

Vec3 ChaseCamera::KeepClear(const SceneObject& truck, Vec3 from, Vec3 position) const {
    const PhysicsWorld* world = PhysicsWorld::Of(engine());
    if (!world) return position;
    // Only scenery (the ground, a slope, a wall) hides the truck or holds the camera up: the
    // truck itself, its load and the traffic passing by are bodies, which these rays go through.
    RaycastHit hit;
    // Scenery between the truck and the camera: come in front of it.
    Vec3 ray = position - from;
    float length = ray.Length();
    if (length > 0.01f && world->RaycastScenery(from, ray / length, length, &hit))
        position = hit.point + hit.normal * groundClearance;
    // Then the ground right below: stay above it. Ground lower than the clearance below the
    // camera changes nothing, so the probe stops there.
    Vec3 top{position.x, std::max(position.y, truck.transform().position().y) + ProbeAbove, position.z};
    float down = top.y - position.y + std::max(0.0f, groundClearance);
    if (world->RaycastScenery(top, Vec3{0, -1, 0}, down, &hit))
        position.y = std::max(position.y, hit.point.y + groundClearance);
    return position;
}

void ChaseCamera::LateUpdate() {
    Engine& e = engine();
    if (!switchKey.empty() && e.input.GetKeyDown(switchKey)) NextView();
    bool back = !lookBackKey.empty() && e.input.GetKey(lookBackKey);
    if (back != lookBack) snap = true;  // a glance over the shoulder is a cut
    lookBack = back;
    Orbit(e);
    SceneObject* truck = FindTarget();
    if (!truck) return;
    Transform& t = transform();
    snap = snap || !std::isfinite(t.position().x);
    if (view == View::Cab && !lookBack) {
        // Rides with the driver, rocking with the cab, looking out over the road ahead.
        t.SetPosition(truck->transform().TransformPoint(CabEye(*truck)));
        t.SetRotation(truck->transform().rotation() * Quat::Euler(cabPitch, 0, 0));
        followed = truck->transform().position();
        snap = false;
        return;
    }
    Vec3 goal, look;
    Goal(*truck, goal, look);
    Vec3 at = truck->transform().position();
    Vec3 position = goal;
    if (!snap) {
        // Eases its place around the truck, not in the world, so it swings behind in a bend
        // without dropping back at speed; the same pace at any frame rate, still while the game is.
        float k = 1.0f - std::exp(-std::max(0.0f, followSharpness) * e.time.deltaTime);
        position = at + Lerp(t.position() - followed, goal - at, k);
    }
    followed = at;
    position = KeepClear(*truck, at + Vec3{0, lookHeight, 0}, position);
    Vec3 toLook = look - position;
    if (toLook.SqrLength() > 1e-4f) t.SetRotation(Quat::LookRotation(toLook));
    t.SetPosition(position);
    snap = false;
}

void ChaseCamera::Reflect(TypeRegistry& types) {
    types.Component<ChaseCamera>("ChaseCamera")
        .Field("target", &ChaseCamera::target)
        .Field("view", &ChaseCamera::view)
        .Field("switchKey", &ChaseCamera::switchKey)
        .Field("lookBackKey", &ChaseCamera::lookBackKey)
        .Field("orbitMouseButton", &ChaseCamera::orbitMouseButton)
        .Field("orbitSpeed", &ChaseCamera::orbitSpeed)
        .Field("stickSpeed", &ChaseCamera::stickSpeed)
        .Field("returnDelay", &ChaseCamera::returnDelay)
        .Field("returnSharpness", &ChaseCamera::returnSharpness)
        .Field("minElevation", &ChaseCamera::minElevation)
        .Field("maxElevation", &ChaseCamera::maxElevation)
        .Field("behindDistance", &ChaseCamera::behindDistance)
        .Field("behindHeight", &ChaseCamera::behindHeight)
        .Field("highDistance", &ChaseCamera::highDistance)
        .Field("highHeight", &ChaseCamera::highHeight)
        .Field("cabOffset", &ChaseCamera::cabOffset)
        .Field("cabEyeAhead", &ChaseCamera::cabEyeAhead)
        .Field("cabPitch", &ChaseCamera::cabPitch)
        .Field("lookHeight", &ChaseCamera::lookHeight)
        .Field("lookAhead", &ChaseCamera::lookAhead)
        .Field("followSharpness", &ChaseCamera::followSharpness)
        .Field("groundClearance", &ChaseCamera::groundClearance)
        // Settable, so a script can turn the view as a drag would.
        .Property<float>(
            "orbitYaw", [](const ChaseCamera& c) { return c.orbitYaw(); },
            [](ChaseCamera& c, const float& v) { c.yaw = Mathf::DeltaAngle(0, v), c.idle = 0; })
        .Property<float>(
            "orbitPitch", [](const ChaseCamera& c) { return c.orbitPitch(); },
            [](ChaseCamera& c, const float& v) { c.pitch = v, c.idle = 0; })
        .Property<bool>("lookingBack", [](const ChaseCamera& c) { return c.lookingBack(); })
        .Op("NextView", &ChaseCamera::NextView)
        .Op("Snap", &ChaseCamera::Snap);
}

}  // namespace hw
