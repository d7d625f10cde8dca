#pragma once
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace hw {

class AudioClip;
class AudioSource;

// The game's sound over SDL2_mixer. Every clip is made in code (SoundSynth): the effects when
// the device opens, a music track when it first plays. Each audio source plays on a channel
// of its own at its volume times the music or effects volume, silent while muted, and the
// global pause holds every channel. Looping sources follow their pitch (the engine's hum);
// one-shot sounds play at pitch 1.
class SdlAudio : public AudioBackend {
public:
    // Channels mixed at once; a sound that finds none free is skipped.
    static constexpr int Channels = 32;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the sound device and prepares the clips; false when there is none (one log line; the game plays on muted).
    bool Open(Engine& engine);
    // Stops every sound and releases the device; call it before the engine goes.
    void Close();
    bool IsOpen() const { return engine != nullptr; }

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Update(AudioSource& source) override;
    void PlayOneShot(AudioSource& source, AudioClip& clip) override;
    // Every button's click plays the "ui_click" clip.
    void ButtonClicked() override;

    // Brings the channels in line with their sources and the global pause; runs every frame.
    void Sync();
    // One play of a named clip at the effects volume (UI clicks); false when there is no such clip.
    bool PlayEffect(std::string_view clipName);

    // What a channel does for a source now, for tests and the log.
    struct SourceState {
        bool onChannel = false;  // a channel is playing it (perhaps paused)
        bool paused = false;     // held by the global pause
        int volume = 0;          // 0 .. MIX_MAX_VOLUME
        float pitch = 1;
    };
    SourceState StateOf(const AudioSource& source) const;
    // Channels busy now, one-shots included.
    int BusyChannels() const;
    // The device's sample rate.
    int SampleRate() const { return rate; }
    // Clips made so far: every effect once open, each music track once played.
    std::size_t ClipCount() const { return clips.size(); }

private:
    struct Clip {
        std::vector<float> mono;        // what the pitch follower reads
        std::vector<std::int16_t> pcm;  // interleaved for the device
        Mix_Chunk* chunk = nullptr;
        bool music = false;
    };
    struct Voice {
        Ref<AudioSource> source;
        const AudioClip* clip = nullptr;
        const Clip* data = nullptr;
        bool inUse = false;
        bool oneShot = false;
        bool resampled = false;
        // Read by the mixer's thread while it plays the channel.
        std::atomic<float> pitch{1.0f};
        double position = 0;
        int outChannels = 2;
    };
    // Ticks the sync as an engine frame service, in the frame's update step.
    struct Ticker : FrameService {
        SdlAudio* owner = nullptr;
        void Tick() override { owner->Sync(); }
    };

    const Clip* ClipFor(const AudioClip& clip);
    int StartVoice(AudioSource& source, const AudioClip& clip, bool loop, bool oneShot);
    void Apply(int channel);
    void Halt(int channel);
    int VolumeFor(const Voice& voice) const;
    static void Resample(int channel, void* stream, int length, void* udata);

    Engine* engine = nullptr;
    Ticker ticker;
    int rate = 44100;
    int outChannels = 2;
    bool devicePaused = false;
    bool loadPending = false;
    std::unordered_map<const AudioClip*, std::unique_ptr<Clip>> clips;
    std::array<Voice, Channels> voices;
};

}  // namespace hw
