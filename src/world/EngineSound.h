#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class AudioSource;
class VehicleController;

// The truck's engine: a looping hum on the truck's audio source whose pitch and loudness
// rise with the truck's speed (and a little with the throttle). Silent while the game is
// held (the sound switch off, a pause or result panel, a full-screen ad).
class EngineSound : public Component {
public:
    Ref<AudioSource> engineSource;  // unset: the audio source on the truck itself
    float idlePitch = 0.65f;
    float topPitch = 1.8f;
    float idleVolume = 0.35f;
    float topVolume = 0.9f;
    float topSpeedKmh = 0;  // the speed of the top pitch; 0 takes the truck's top speed
    float response = 5.0f;  // how fast the sound follows the speed, per second

    // Pitch and volume the hum plays at now (what the source was last given).
    float pitch() const { return currentPitch; }
    float volume() const { return currentVolume; }
    // Whether the hum can be heard now: playing, the game running, the audio not paused or muted.
    bool IsAudible() const;

    void Start() override;
    void Update() override;
    void OnEnable() override;

    static void Reflect(TypeRegistry& types);

private:
    AudioSource* Source() const;
    bool Held() const;

    float currentPitch = 0.65f;
    float currentVolume = 0;
    bool started = false;
};

}  // namespace hw
