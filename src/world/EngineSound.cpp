/*
 * Derives a target pitch and volume from speed and throttle at each Update, eases the current
 * values towards them and hands them to an audio source. Start seeds the values, then starts the
 * loop through OnEnable; later enables start it again if it has stopped. While the game is held,
 * the volume target is zero.
 */
#include "world/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/VehicleController.h"

namespace hw {

namespace {
// Below this time scale the game is held still (panels use 0.000001, ads 0).
constexpr float HeldTimeScale = 0.01f;
}  // namespace

// Looked up afresh on each call, so a source assigned later takes over from the truck's own.
AudioSource* EngineSound::Source() const {
    if (AudioSource* s = engineSource.Get()) return s;
    return GetComponent<AudioSource>();
}

bool EngineSound::Held() const {
    const Engine& e = engine();
    return e.audio.paused || e.time.timeScale < HeldTimeScale;
}

bool EngineSound::IsAudible() const {
    const AudioSource* s = Source();
    return s && s->IsAudible() && !Held() && currentVolume > 0;
}

void EngineSound::Start() {
    currentPitch = idlePitch;
    // Starting from zero makes the hum fade in.
    currentVolume = 0;
    started = true;
    OnEnable();
}

void EngineSound::OnEnable() {
    // An enable that comes before Start is ignored, so playback cannot begin before pitch and
    // volume are seeded; Start makes this call itself.
    if (!started) return;
    if (AudioSource* s = Source()) {
        s->loop = true;
        if (s->clip && !s->isPlaying()) s->Play();
    }
}

void EngineSound::Update() {
    AudioSource* s = Source();
    if (!s) return;
    float speed = 0, throttle = 0, top = topSpeedKmh;
    if (const VehicleController* v = GetComponent<VehicleController>()) {
        // The absolute value makes reversing sound like driving forward.
        speed = std::fabs(v->speedKmh());
        throttle = std::clamp(std::fabs(v->appliedControls().throttle), 0.0f, 1.0f);
        if (top <= 0) top = v->topSpeedKmh;
    }
    const float load = top > 0 ? std::clamp(speed / top, 0.0f, 1.0f) : 0.0f;
    // With the defaults, half the top speed and full throttle give 0.65 + 1.15 * 0.5 + 0.08 =
    // 1.305. Pitch is not clamped, so the throttle can lift it slightly above topPitch.
    const float wantPitch = idlePitch + (topPitch - idlePitch) * load + 0.08f * throttle;
    const float wantVolume =
        Held() ? 0.0f : std::clamp(idleVolume + (topVolume - idleVolume) * load + 0.1f * throttle, 0.0f, 1.0f);
    // Follows in real time, so a held game falls silent at once and picks up smoothly.
    const float dt = std::max(0.0f, engine().time.unscaledDeltaTime);
    // The exponential makes the easing independent of frame rate: at response 5, one step of 0.1 s
    // covers about 39% of the gap, as do two steps of 0.05 s.
    const float k = 1.0f - std::exp(-response * dt);
    currentPitch += (wantPitch - currentPitch) * k;
    // Easing would only creep towards zero, so a zero target is assigned directly.
    currentVolume = wantVolume == 0 ? 0.0f : currentVolume + (wantVolume - currentVolume) * k;
    // Compares with the source's own fields, so the backend is skipped when nothing changed, and a
    // value set elsewhere is overwritten.
    if (s->pitch == currentPitch && s->volume == currentVolume) return;
    s->pitch = currentPitch;
    s->volume = currentVolume;
    if (AudioBackend* b = engine().audio.backend) b->Update(*s);
}

void EngineSound::Reflect(TypeRegistry& types) {
    types.Component<EngineSound>("EngineSound")
        .Field("engineSource", &EngineSound::engineSource)
        .Field("idlePitch", &EngineSound::idlePitch)
        .Field("topPitch", &EngineSound::topPitch)
        .Field("idleVolume", &EngineSound::idleVolume)
        .Field("topVolume", &EngineSound::topVolume)
        .Field("topSpeedKmh", &EngineSound::topSpeedKmh)
        .Field("response", &EngineSound::response)
        .Property<float>("pitch", [](const EngineSound& e) { return e.pitch(); })
        .Property<float>("volume", [](const EngineSound& e) { return e.volume(); })
        .Property<bool>("audible", [](const EngineSound& e) { return e.IsAudible(); });
}

}  // namespace hw
