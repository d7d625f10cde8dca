#include "world/WaterSplash.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace hw {

namespace {
// The truck's many colliders reach the water within moments of each other: one plunge.
constexpr double PlungeSeconds = 1.0;
}  // namespace

void WaterSplash::OnTriggerEnter(Collider& other) {
    SceneObject* water = other.gameObject();
    ParticleSystem* ps = splash.Get();
    if (!water || !water->CompareTag("water") || !ps) return;
    const double now = engine().time.time;
    if (now - lastSplash < PlungeSeconds) return;
    lastSplash = now;
    ++count;
    // On the surface where the truck is: the top of the water's box.
    Vec3 at = transform().position();
    float surface = water->transform().position().y;
    if (auto* box = dynamic_cast<BoxCollider*>(&other))
        surface += (box->center.y + box->size.y * 0.5f) * water->transform().lossyScale().y;
    at.y = surface + 0.1f;
    const auto* body = GetComponent<Rigidbody>();
    const Vec3 velocity = body ? body->velocity() : Vec3{};
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    const float share = std::clamp(speed / 14.0f, 0.0f, 1.0f);
    const int n = least + static_cast<int>(static_cast<float>(most - least) * share);
    // A sheet of water thrown up and out along the truck's front and sides, where it plunges
    // in: seen round the truck from behind as well as from ahead.
    const Vec3 forward = transform().forward(), right = transform().right();
    const Vec3 up{velocity.x * 0.3f, 3.5f + 4.0f * share, velocity.z * 0.3f};
    const Vec3 spots[] = {at + forward * 2.5f, at + right * 1.6f, at - right * 1.6f, at + forward * 1.5f + right * 1.2f,
                          at + forward * 1.5f - right * 1.2f};
    const int each = std::max(1, n / static_cast<int>(std::size(spots)));
    for (const Vec3& p : spots) ps->Emit(p, up, each);
}

void WaterSplash::Reflect(TypeRegistry& types) {
    types.Component<WaterSplash>("WaterSplash")
        .Field("splash", &WaterSplash::splash)
        .Field("least", &WaterSplash::least)
        .Field("most", &WaterSplash::most)
        .Property<int>("splashes", [](const WaterSplash& w) { return w.splashes(); });
}

}  // namespace hw
