/*
 * Turns the slip of each wheel on the ground and the truck's speed into particle puffs. Start
 * picks the puff colour from the current level; after that Update asks Strength for a value from 0
 * to 1 per wheel, adds the matching fraction of a puff to that wheel's entry in `owed` and emits
 * the whole puffs. The strongest value of the frame stays in `lastStrength` for strength() to
 * report.
 */
#include "world/WheelSpray.h"

#include <algorithm>
#include <cmath>

#include "frontend/SelectLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/ParticleSystem.h"

namespace hw {

namespace {
constexpr int FirstWinterLevel = 16;
constexpr float HeldTimeScale = 0.01f;  // below it the game is held behind a panel
}  // namespace

float WheelSpray::Strength(float slip, float speedKmh, float from, float fast, float full) {
    // The 0.01 floor keeps the division finite when `from` is 1 or more.
    const float sliding = slip > from ? std::clamp((slip - from) / std::max(1.0f - from, 0.01f), 0.0f, 1.0f) : 0.0f;
    const float speed = std::fabs(speedKmh);
    const float rolling =
        speed > fast ? 0.6f * std::clamp((speed - fast) / std::max(full - fast, 1.0f), 0.0f, 1.0f) : 0.0f;
    // A slide at walking pace throws little: the tyre must also be moving over the ground.
    const float moving = std::clamp(speed / 8.0f, 0.0f, 1.0f);
    // With the header's defaults, slip 0.55 at 4 km/h gives sliding 0.5 and moving 0.5, so 0.5 *
    // 0.65 = 0.325; rolling is 0 up to 25 km/h.
    return std::max(sliding * (0.3f + 0.7f * moving), rolling);
}

void WheelSpray::Start() {
    if (ParticleSystem* ps = spray.Get())
        ps->startColor = SelectLevel::Current() >= FirstWinterLevel ? winterColor : summerColor;
}

void WheelSpray::Update() {
    lastStrength = 0;
    ParticleSystem* ps = spray.Get();
    const auto* vehicle = GetComponent<VehicleController>();
    const Engine& e = engine();
    const float dt = e.time.deltaTime;
    // `lastStrength` is already 0 here, so a held frame reports no spray, while `owed` keeps its
    // fractions.
    if (!ps || !vehicle || dt <= 0 || e.time.timeScale < HeldTimeScale) return;
    const int wheels = static_cast<int>(vehicle->wheels.size());
    owed.resize(static_cast<size_t>(wheels), 0.0f);
    const auto* body = GetComponent<Rigidbody>();
    const Vec3 velocity = body ? body->velocity() : Vec3{};
    const float speed = vehicle->speedKmh();
    for (int i = 0; i < wheels; ++i) {
        const VehicleController::WheelContact c = vehicle->ContactOf(i);
        float& carried = owed[static_cast<size_t>(i)];
        if (!c.onGround) {
            // A wheel in the air drops its fraction, so it lands with nothing owed.
            carried = 0;
            continue;
        }
        const float s = Strength(c.slip, speed, slipFrom, fastKmh, fullKmh);
        lastStrength = std::max(lastStrength, s);
        carried += s * perSecond * dt;
        // At strength 0.5 and 48 puffs a second, a frame of 1/60 s adds 0.4: the third frame
        // reaches 1.2, emits one puff and carries 0.2.
        const int n = static_cast<int>(carried);
        if (n <= 0) continue;
        carried -= static_cast<float>(n);
        // Thrown up and left behind: a share of the truck's speed, most of it upwards.
        ps->Emit(c.point + Vec3{0, 0.15f, 0}, velocity * 0.35f + Vec3{0, 0.8f + 1.6f * s, 0}, n);
    }
}

void WheelSpray::Reflect(TypeRegistry& types) {
    types.Component<WheelSpray>("WheelSpray")
        .Field("spray", &WheelSpray::spray)
        .Field("slipFrom", &WheelSpray::slipFrom)
        .Field("fastKmh", &WheelSpray::fastKmh)
        .Field("fullKmh", &WheelSpray::fullKmh)
        .Field("perSecond", &WheelSpray::perSecond)
        .Field("summerColor", &WheelSpray::summerColor)
        .Field("winterColor", &WheelSpray::winterColor)
        .Property<float>("strength", [](const WheelSpray& w) { return w.strength(); });
}

}  // namespace hw
