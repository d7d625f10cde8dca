/*
 * Derives the mute state of the scene's audio sources from two stored flags and the time scale,
 * once at start and then every frame. The music follows its own flag; the other sources are
 * collected anew on each pass and follow the sound flag.
 */
#include "widgets/AudioController.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void AudioController::SetMute(AudioSource& source, bool on) {
    // Runs every frame for each source, so the backend hears only about real changes.
    if (source.mute == on) return;
    source.mute = on;
    if (AudioBackend* b = engine().audio.backend) b->Update(source);
}

void AudioController::Start() { checkAudio(); }

void AudioController::Update() { checkAudio(); }

void AudioController::checkAudio() {
    // Any panel that slows or holds the game (pause, description, controls) silences it.
    const bool normalSpeed = engine().time.timeScale == 1.0f;
    // A flag that was never stored reads as 0, which mutes.
    if (AudioSource* music = BackGroundMusic.Get())
        SetMute(*music, !(engine().prefs.GetInt("IsMusicAuio", 0) == 1 && normalSpeed));
    SetVolumeMute(!(engine().prefs.GetInt("IsSoundAuio", 0) == 1 && normalSpeed));
}

void AudioController::SetVolumeMute(bool isMute) {
    Audios.clear();
    engine().VisitAll([&](SceneObject& o) {
        // Sources on inactive objects keep their last mute flag until a pass finds them active.
        if (!o.activeInHierarchy()) return;
        for (AudioSource* a : o.GetComponents<AudioSource>()) Audios.emplace_back(a);
    });
    AudioSource* music = BackGroundMusic.Get();
    // The music is skipped, or the sound flag would override its own.
    for (auto& ref : Audios)
        if (AudioSource* a = ref.Get(); a && a != music) SetMute(*a, isMute);
}

void AudioController::Reflect(TypeRegistry& types) {
    types.Component<AudioController>("AudioController")
        .Field("BackGroundMusic", &AudioController::BackGroundMusic)
        .Field("Audios", &AudioController::Audios)
        .Op("checkAudio", &AudioController::checkAudio)
        .Op("SetVolumeMute", &AudioController::SetVolumeMute);
}

}  // namespace hw
