#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hw {

class TypeRegistry;

// A particle effect as the game sees it: playing or not, emitting or not. Two kinds:
// - weather (`worldSpace` false: snowfall, rain): the backend draws `effect` in a box that
//   travels with the eye, from the play time alone; nothing is kept per particle;
// - puffs (`worldSpace` true: wheel spray, exhaust, a splash): each particle starts where it
//   was emitted (at the object, `emissionRate` a second, or by Emit) and moves on its own
//   speed, gravity and drag, growing and fading over its lifetime. They live in a fixed pool
//   (`maxParticles`), and move with the scaled game time, so a pause holds them still.
// It starts when its object becomes active if `playOnAwake`, and stops and clears when the
// object goes inactive.
class ParticleSystem : public Component {
public:
    std::string effect = "snow";  // what the backend draws: snow, rain, smoke, dust, spray, splash
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;  // seconds of one cycle; a system that does not loop stops after it
    bool emissionEnabled = true;
    float emissionRate = 50;  // particles per second
    Color startColor{1, 1, 1, 1};

    bool worldSpace = false;
    int maxParticles = 256;  // the pool; an emission into a full pool replaces the oldest
    float lifetime = 1.5f;   // seconds a particle lives
    float startSize = 0.5f;  // metres across when it appears
    float endSize = 2.0f;    // and when it is gone
    float gravity = 0;       // m/s² downwards (negative: it rises, as warm smoke)
    float drag = 1.0f;       // share of its speed lost per second
    Vec3 emitVelocity;       // of what the object emits itself, in the object's frame
    float spread = 0.5f;     // m/s of random speed added to each particle, any way

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };

    void Play();
    void Stop();
    void Pause();
    void Clear();
    bool isPlaying() const { return playing && !paused; }
    bool isPaused() const { return paused; }
    // Playing with its emission on: new particles appear.
    bool isEmitting() const { return isPlaying() && emissionEnabled; }
    // Seconds of game time since Play, for the backend's animation.
    float time() const { return playTime; }

    // Puffs: `count` particles at a world point, each with `velocity` and this system's spread
    // on top. Nothing while the system is not playing.
    void Emit(Vec3 position, Vec3 velocity, int count = 1);
    // The live puffs, in no particular order.
    const std::vector<Particle>& particles() const { return live; }
    int particleCount() const { return static_cast<int>(live.size()); }
    // 0..1 of a particle's life gone.
    float AgeOf(const Particle& p) const { return lifetime > 0 ? p.age / lifetime : 1.0f; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    // Deterministic jitter in -1..1: two runs of the same input emit the same particles.
    float Jitter();
    void Simulate(float dt);

    bool playing = false;
    bool paused = false;
    float playTime = 0;
    std::vector<Particle> live;
    size_t oldest = 0;  // the next one a full pool gives up
    float owed = 0;     // emission carried from frame to frame
    std::uint32_t seed = 0x9e3779b9u;
};

}  // namespace hw
