#pragma once

namespace hw {

class AudioSource;
class AudioClip;

// Sound output behind the audio sources. Headless it only keeps state.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual void Update(AudioSource& source) = 0;  // volume, mute, pause changed
    // One play of `clip` over whatever the source plays, at the source's volume (popup sounds).
    virtual void PlayOneShot(AudioSource& source, AudioClip& clip) {}
    // A button took a click: the UI's tick, at the effects volume, unless the sound is off.
    virtual void ButtonClicked() {}
};

// The global audio state: the pause that silences every source (the sound toggle).
class AudioSystem {
public:
    bool paused = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    AudioBackend* backend = nullptr;  // null: silent
};

}  // namespace hw
