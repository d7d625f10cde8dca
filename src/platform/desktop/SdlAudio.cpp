/*
 * Plays the engine's sounds through SDL_mixer. Clips are synthesised once into samples in the
 * device's format, cached, and started on a fixed set of mixer channels, with a voice recording
 * which source owns a channel. Open must succeed first: until then `engine` is null and the
 * playback calls return at once. Sync then reconciles voices with their sources, freeing finished
 * channels and passing on volume, pitch and the global pause. Looping voices are also read on the
 * mixer's thread by Resample, so a channel must be halted before its voice or clip data changes.
 */
#include "platform/desktop/SdlAudio.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/desktop/QuietStderr.h"
#include "platform/desktop/SoundSynth.h"

namespace hw {

namespace {

std::int16_t ToPcm(float v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

SdlAudio::SdlAudio() { ticker.owner = this; }

// Close returns at once when the device was not opened or is already closed, so this is fine in
// either state.
SdlAudio::~SdlAudio() { Close(); }

// A second call while open changes nothing and returns true. On failure `engine` stays null, so
// the game runs silently and Open can be tried again.
bool SdlAudio::Open(Engine& e) {
    if (engine) return true;
    auto muted = [&e](const std::string& why) {
        e.log.Warn("No sound device (" + why + "); the game plays on muted.");
        return false;
    };
    std::string why;
    bool failed = false;
    {
        // Lives only for this block, so standard error is back before the warning below is logged.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failed = true;
            why = SDL_GetError();
        } else if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            // No format changes allowed above: the mixer converts, so every clip is made in one format.
            failed = true;
            // The reason is copied before the subsystem is shut down, which could replace the
            // error text.
            why = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (failed) return muted(why.empty() ? "no reason given" : why);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    rate = frequency > 0 ? frequency : 44100;
    outChannels = channels > 0 ? channels : 2;
    Mix_AllocateChannels(Channels);
    // Set before clips are made, since ClipFor logs through the engine; it also needs `rate` and
    // `outChannels` from above.
    engine = &e;

    // Effects are made now; a music track when it is first played, so start-up does not wait
    // for every track of the game.
    for (AudioClip* clip : e.assets.All<AudioClip>())
        if (!clip->music) ClipFor(*clip);
    devicePaused = false;
    loadPending = false;
    e.audio.backend = this;
    e.AddFrameService(&ticker);
    e.log.Info("Sound on at " + std::to_string(rate) + " Hz: " + std::to_string(clips.size()) + " effects made.");

    // Sources that started before the device opened (a scene's music) are picked up now.
    std::vector<AudioSource*> playing;
    e.VisitAll([&](SceneObject& o) {
        for (AudioSource* a : o.GetComponents<AudioSource>())
            if (a->isPlaying() && a->clip) playing.push_back(a);
    });
    for (AudioSource* a : playing) Play(*a);
    // Run straight away so a game that is already paused holds these channels without waiting for
    // a later tick.
    Sync();
    return true;
}

// The order matters: channels stop first because the mixer's thread may be reading clip data, then
// the device closes and the clips go. `engine` is cleared last, as the steps before it still use
// it.
void SdlAudio::Close() {
    if (!engine) return;
    Mix_HaltChannel(-1);
    for (int ch = 0; ch < Channels; ++ch) Halt(ch);
    Mix_CloseAudio();
    for (auto& [clip, data] : clips)
        if (data->chunk) Mix_FreeChunk(data->chunk);
    clips.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Another backend may have been installed meanwhile; that one is left in place.
    if (engine->audio.backend == this) engine->audio.backend = nullptr;
    engine->RemoveFrameService(&ticker);
    engine = nullptr;
}

// Cached by the clip's address, so later changes to a clip are not heard. The result stays valid
// until Close, as each entry has its own allocation. A failure returns null and is not cached, so
// the next call tries again.
const SdlAudio::Clip* SdlAudio::ClipFor(const AudioClip& clip) {
    if (auto it = clips.find(&clip); it != clips.end()) return it->second.get();
    auto data = std::make_unique<Clip>();
    data->music = clip.music;
    data->mono = SoundSynth(rate).Make(clip);
    // One silent sample stands in for an empty clip, because Resample reads mono[0] and wraps by
    // the length.
    if (data->mono.empty()) data->mono.assign(1, 0.0f);
    data->pcm.reserve(data->mono.size() * static_cast<size_t>(outChannels));
    // Each mono sample is repeated for every output channel: one second at 44100 Hz in stereo
    // becomes 88200 values.
    for (float v : data->mono)
        for (int c = 0; c < outChannels; ++c) data->pcm.push_back(ToPcm(v));
    // The chunk points into `pcm` without copying it, so that buffer must not be resized or freed
    // while the chunk is in use.
    data->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(data->pcm.data()),
                                    static_cast<Uint32>(data->pcm.size() * sizeof(std::int16_t)));
    if (!data->chunk) {
        engine->log.Warn("Could not prepare the sound " + clip.name + " (" + Mix_GetError() + ").");
        return nullptr;
    }
    return clips.emplace(&clip, std::move(data)).first->second.get();
}

// Source and group volume multiply: 0.5 and 0.5 give 0.25, or 32 of the mixer's 128. A source that
// is muted or gone gives 0.
int SdlAudio::VolumeFor(const Voice& v) const {
    const AudioSource* s = v.source.Get();
    if (!s || s->mute) return 0;
    const float group = v.data && v.data->music ? engine->audio.musicVolume : engine->audio.effectsVolume;
    const float level = std::clamp(s->volume, 0.0f, 1.0f) * std::clamp(group, 0.0f, 1.0f);
    return static_cast<int>(std::lround(level * MIX_MAX_VOLUME));
}

void SdlAudio::Resample(int, void* stream, int length, void* udata) {
    // On the mixer's thread: replaces the channel's samples with the clip read at the pitch.
    auto* v = static_cast<Voice*>(udata);
    const std::vector<float>& mono = v->data->mono;
    const double n = static_cast<double>(mono.size());
    // The lower bound keeps the position moving forwards even for a zero or negative pitch.
    const double step = std::clamp(static_cast<double>(v->pitch.load(std::memory_order_relaxed)), 0.05, 4.0);
    auto* out = static_cast<std::int16_t*>(stream);
    // Bytes to frames: 4096 bytes in stereo are 1024 frames.
    const int frames = length / static_cast<int>(sizeof(std::int16_t)) / v->outChannels;
    double pos = v->position;
    for (int f = 0; f < frames; ++f) {
        auto i = static_cast<size_t>(pos);
        double frac = pos - static_cast<double>(i);
        // Blends neighbouring samples, so position 1.5 is halfway between samples 1 and 2. The
        // last sample blends into the first, which keeps the loop free of a click.
        float a = mono[i], b = mono[i + 1 < mono.size() ? i + 1 : 0];
        std::int16_t sample = ToPcm(a + (b - a) * static_cast<float>(frac));
        for (int c = 0; c < v->outChannels; ++c) out[f * v->outChannels + c] = sample;
        pos += step;
        // fmod and not one subtraction, because a step of 4 can pass the end of a very short clip
        // several times.
        if (pos >= n) pos = std::fmod(pos, n);
    }
    v->position = pos;
}

// Returns the channel, or -1 when the clip cannot be prepared or no channel is free; a playing
// sound is not cut off to make room. Only looping voices get the pitch follower, so a clip played
// once runs at its own speed.
int SdlAudio::StartVoice(AudioSource& source, const AudioClip& clip, bool loop, bool oneShot) {
    const Clip* data = ClipFor(clip);
    if (!data) return -1;
    int ch = -1;
    // Both tests are needed: PlayEffect uses channels without marking a voice, and a finished
    // voice stays marked until Sync clears it.
    for (int i = 0; i < Channels; ++i)
        if (!voices[static_cast<size_t>(i)].inUse && !Mix_Playing(i)) {
            ch = i;
            break;
        }
    if (ch < 0) return -1;
    Voice& v = voices[static_cast<size_t>(ch)];
    v.source = &source;
    v.clip = &clip;
    v.data = data;
    v.inUse = true;
    v.oneShot = oneShot;
    v.position = 0;
    v.outChannels = outChannels;
    v.pitch.store(oneShot ? 1.0f : source.pitch);
    // The pitch follower goes on before the channel starts, so the first samples already follow it.
    v.resampled = loop && Mix_RegisterEffect(ch, &SdlAudio::Resample, nullptr, &v) != 0;
    Mix_Volume(ch, VolumeFor(v));
    if (Mix_PlayChannel(ch, data->chunk, loop ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(ch);
        Halt(ch);
        return -1;
    }
    // A sound started during the global pause waits with the others until Sync resumes them.
    if (devicePaused) Mix_Pause(ch);
    return ch;
}

// The channel is halted before the fields are cleared, since Resample follows v.data on the
// mixer's thread.
void SdlAudio::Halt(int ch) {
    Voice& v = voices[static_cast<size_t>(ch)];
    if (engine) Mix_HaltChannel(ch);  // also takes the pitch follower off
    v.source = nullptr;
    v.clip = nullptr;
    v.data = nullptr;
    v.inUse = false;
    v.oneShot = false;
    v.resampled = false;
    v.position = 0;
    v.pitch.store(1.0f);
}

void SdlAudio::Play(AudioSource& source) {
    if (!engine || !source.clip) return;
    // A source plays one clip at a time: a new play starts it over.
    for (int ch = 0; ch < Channels; ++ch) {
        const Voice& v = voices[static_cast<size_t>(ch)];
        if (v.inUse && !v.oneShot && v.source == &source) Halt(ch);
    }
    StartVoice(source, *source.clip, source.loop, false);
}

// One-shots of the source are left to ring out.
void SdlAudio::Stop(AudioSource& source) {
    if (!engine) return;
    for (int ch = 0; ch < Channels; ++ch) {
        const Voice& v = voices[static_cast<size_t>(ch)];
        if (v.inUse && !v.oneShot && v.source == &source) Halt(ch);
    }
}

// Reaches one-shots too, but for them Apply changes only the volume.
void SdlAudio::Update(AudioSource& source) {
    if (!engine) return;
    for (int ch = 0; ch < Channels; ++ch)
        if (voices[static_cast<size_t>(ch)].inUse && voices[static_cast<size_t>(ch)].source == &source) Apply(ch);
}

void SdlAudio::PlayOneShot(AudioSource& source, AudioClip& clip) {
    if (!engine) return;
    StartVoice(source, clip, false, true);
}

void SdlAudio::ButtonClicked() { PlayEffect("ui_click"); }

// Plays a clip with no source and no voice, so its volume is fixed at the start and Sync does not
// manage it. Returns false when closed, paused, out of channels, or when the clip is unknown or
// cannot be prepared.
bool SdlAudio::PlayEffect(std::string_view clipName) {
    if (!engine || engine->audio.paused) return false;
    AudioClip* clip = engine->assets.Find<AudioClip>(clipName);
    if (!clip) return false;
    const Clip* data = ClipFor(*clip);
    if (!data) return false;
    for (int ch = 0; ch < Channels; ++ch) {
        if (voices[static_cast<size_t>(ch)].inUse || Mix_Playing(ch)) continue;
        int volume =
            static_cast<int>(std::lround(std::clamp(engine->audio.effectsVolume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        Mix_Volume(ch, volume);
        return Mix_PlayChannel(ch, data->chunk, 0) >= 0;
    }
    return false;
}

void SdlAudio::Apply(int ch) {
    Voice& v = voices[static_cast<size_t>(ch)];
    Mix_Volume(ch, VolumeFor(v));
    if (!v.oneShot)
        if (const AudioSource* s = v.source.Get()) v.pitch.store(s->pitch);
}

void SdlAudio::Sync() {
    if (!engine) return;
    // The global pause (the sound switch, pause and result panels) holds every channel.
    if (engine->audio.paused != devicePaused) {
        devicePaused = engine->audio.paused;
        if (devicePaused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }
    for (int ch = 0; ch < Channels; ++ch) {
        Voice& v = voices[static_cast<size_t>(ch)];
        if (!v.inUse) continue;
        const AudioSource* s = v.source.Get();
        // The mixer counts a paused channel as playing, so a pause does not make its voice look
        // finished.
        if (!Mix_Playing(ch)) {
            Halt(ch);  // a one-off sound came to its end
        } else if (!s || (!v.oneShot && (!s->isPlaying() || !s->IsActiveAndEnabled()))) {
            Halt(ch);  // its source went away or stopped without telling
        } else {
            Apply(ch);
        }
    }
    // A loading screen lands with a thud once the scene it waited for is in.
    const bool pending = engine->scenes().AsyncLoadProgress().has_value();
    // Fires on the one tick where a pending load has gone; PlayEffect stays silent if the game is
    // paused.
    if (loadPending && !pending) PlayEffect("loading_thunk");
    loadPending = pending;
}

SdlAudio::SourceState SdlAudio::StateOf(const AudioSource& source) const {
    SourceState state;
    if (!engine) return state;
    for (int ch = 0; ch < Channels; ++ch) {
        const Voice& v = voices[static_cast<size_t>(ch)];
        if (!v.inUse || v.oneShot || v.source.Get() != &source || !Mix_Playing(ch)) continue;
        state.onChannel = true;
        state.paused = Mix_Paused(ch) != 0;
        // A volume of -1 asks for the current value without changing it.
        state.volume = Mix_Volume(ch, -1);
        state.pitch = v.pitch.load();
        return state;
    }
    return state;
}

// Counts paused channels and those started by PlayEffect as well, so it can exceed the number of
// voices in use.
int SdlAudio::BusyChannels() const {
    if (!engine) return 0;
    int n = 0;
    for (int ch = 0; ch < Channels; ++ch) n += Mix_Playing(ch) ? 1 : 0;
    return n;
}

}  // namespace hw
