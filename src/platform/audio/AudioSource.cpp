/*
 * Keeps the play state of a source and passes each change to the audio backend, when there is one.
 * The state is updated before the backend is called, so without a backend isPlaying and playCount
 * still work. Reflect exposes the settings and the play and stop operations by name.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    playing = clip != nullptr;
    if (!playing) return;
    ++playCount;
    if (auto* b = engine().audio.backend) b->Play(*this);
}

// Returns early when nothing plays, so the backend is not told to stop the same play twice.
void AudioSource::Stop() {
    if (!playing) return;
    playing = false;
    if (auto* b = engine().audio.backend) b->Stop(*this);
}

void AudioSource::Pause() { Stop(); }

// The clip and the count are recorded even when the clip is null or the source is on no object;
// only the sound is skipped. The playing flag stays as it was.
void AudioSource::PlayOneShot(AudioClip* oneShot) {
    lastOneShot = oneShot;
    ++playCount;
    if (!oneShot || !gameObject()) return;
    if (auto* b = engine().audio.backend) b->PlayOneShot(*this, *oneShot);
}

// gameObject() is tested before engine(), which reaches the engine through the owner.
bool AudioSource::IsAudible() const { return playing && !mute && gameObject() && !engine().audio.paused; }

void AudioSource::OnDisable() {
    if (playing) Stop();
}

void AudioSource::Reflect(TypeRegistry& types) {
    types.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Property<bool>("isPlaying", [](const AudioSource& a) { return a.isPlaying(); })
        .Property<int>("playCount", [](const AudioSource& a) { return a.playCount; })
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop);
}

}  // namespace hw
