/*
 * Runs an effect's play state and, for world-space systems, simulates a bounded pool of particles.
 * Each Update while playing advances the play time, ages and moves the live particles in short
 * steps, and only then emits new ones, so a particle is not moved in the same Update that creates
 * it. That emission goes through Emit, which can also be called directly. A system that is not
 * world-space just advances its clock.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
// Frames longer than this are simulated in steps of it, so a hitch does not throw puffs far.
constexpr float MaxStep = 0.05f;
// A frame emits at most this many of its own particles, whatever the rate says.
constexpr int MaxEmitPerFrame = 64;
}  // namespace

void ParticleSystem::Play() {
    // Resuming from a pause keeps the play time, since `playing` is still true then; a start from
    // stopped begins at 0.
    if (!playing) playTime = 0;
    playing = true;
    paused = false;
}

void ParticleSystem::Stop() {
    playing = false;
    paused = false;
}

void ParticleSystem::Pause() {
    if (playing) paused = true;
}

void ParticleSystem::Clear() {
    playTime = 0;
    live.clear();
    oldest = 0;
    owed = 0;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

float ParticleSystem::Jitter() {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<float>(seed & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
}

void ParticleSystem::Emit(Vec3 position, Vec3 velocity, int count) {
    if (!isPlaying() || !worldSpace || count <= 0) return;
    const size_t capacity = static_cast<size_t>(std::clamp(maxParticles, 1, 4096));
    if (live.capacity() < capacity) live.reserve(capacity);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = position;
        p.velocity = velocity + Vec3{Jitter(), Jitter(), Jitter()} * spread;
        if (live.size() < capacity) {
            live.push_back(p);
        } else {
            live[oldest % live.size()] = p;
            oldest = (oldest + 1) % live.size();
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    // The clamp stops a large drag from reversing the velocity: drag 30 over 0.05 s gives -0.5,
    // taken as 0.
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    const Vec3 fall{0, -gravity * dt, 0};
    for (size_t i = 0; i < live.size();) {
        Particle& p = live[i];
        p.age += dt;
        if (p.age >= lifetime) {
            // The last particle fills the gap, and `i` stays put because that one has not been
            // aged yet in this step.
            live[i] = live.back();
            live.pop_back();
            continue;
        }
        p.velocity = (p.velocity + fall) * keep;
        p.position = p.position + p.velocity * dt;
        ++i;
    }
    if (oldest >= live.size()) oldest = 0;
}

void ParticleSystem::Update() {
    if (!isPlaying()) return;
    const float dt = engine().time.deltaTime;
    playTime += dt;
    if (worldSpace && dt > 0) {
        // A frame of 0.12 s runs as steps of 0.05, 0.05 and about 0.02.
        for (float left = dt; left > 0; left -= MaxStep) Simulate(std::min(left, MaxStep));
        if (emissionEnabled && emissionRate > 0) {
            // At 50 a second and frames of 0.016 s, 0.8 is owed at first and nothing appears; the
            // next frame reaches 1.6, emits one and carries 0.6.
            owed = std::min(owed + emissionRate * dt, static_cast<float>(MaxEmitPerFrame));
            const int n = static_cast<int>(owed);
            owed -= static_cast<float>(n);
            const Transform& t = transform();
            Emit(t.position(), t.rotation() * emitVelocity, n);
        }
    }
    if (!looping && playTime >= duration) Stop();
}

void ParticleSystem::Reflect(TypeRegistry& types) {
    types.Component<ParticleSystem>("ParticleSystem")
        .Field("effect", &ParticleSystem::effect)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("emitVelocity", &ParticleSystem::emitVelocity)
        .Field("spread", &ParticleSystem::spread)
        .Property<bool>("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
        .Property<bool>("isEmitting", [](const ParticleSystem& p) { return p.isEmitting(); })
        .Property<int>("particleCount", [](const ParticleSystem& p) { return p.particleCount(); })
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop)
        .Op("Pause", &ParticleSystem::Pause)
        .Op("Clear", &ParticleSystem::Clear);
}

}  // namespace hw
