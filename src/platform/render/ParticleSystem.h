#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hw {

class TypeRegistry;

// A weather or smoke effect (snowfall, rain) as the game sees it: playing or not, emitting
// or not; the desktop backend draws `effect` from that state. It starts when its object
// becomes active if `playOnAwake`, and stops and clears when the object goes inactive.
class ParticleSystem : public Component {
public:
    std::string effect = "snow";   // what the backend draws: snow, rain, smoke, dust
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;            // seconds of one cycle; a system that does not loop stops after it
    bool emissionEnabled = true;
    float emissionRate = 50;       // particles per second
    Color startColor{1, 1, 1, 1};

    void Play();
    void Stop();
    void Pause();
    void Clear() { playTime = 0; }
    bool isPlaying() const { return playing && !paused; }
    bool isPaused() const { return paused; }
    // Playing with its emission on: new particles appear.
    bool isEmitting() const { return isPlaying() && emissionEnabled; }
    // Seconds of game time since Play, for the backend's animation.
    float time() const { return playTime; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    bool playing = false;
    bool paused = false;
    float playTime = 0;
};

}  // namespace hw
