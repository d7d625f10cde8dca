#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// Plays one clip at a time: clip, play, stop, mute, loop.
class AudioSource : public Component {
public:
    AudioClip* clip = nullptr;
    bool playOnAwake = false;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    float pitch = 1.0f;

    void Play();
    void Stop();
    void Pause();
    void PlayOneShot(AudioClip* oneShot);
    // Playing and not stopped; the global pause does not change it.
    bool isPlaying() const { return playing; }
    // The clip the source is really heard with now (respecting mute and the global pause).
    bool IsAudible() const;
    // Times the source was started, for tests.
    int playCount = 0;
    AudioClip* lastOneShot = nullptr;

    void Awake() override;
    void OnDisable() override;

    static void Reflect(TypeRegistry& types);

private:
    bool playing = false;
};

}  // namespace hw
