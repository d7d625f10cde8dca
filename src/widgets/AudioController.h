#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class AudioSource;

// Mutes the background music and every other audio source from two stored flags, and all of
// them whenever the game does not run at normal speed; re-derived every frame.
class AudioController : public Component {
public:
    Ref<AudioSource> BackGroundMusic;
    std::vector<Ref<AudioSource>> Audios;  // refilled on each mute pass

    void Start() override;
    void Update() override;

    void checkAudio();
    // Sets the mute flag of every audio source on an active object, except the music.
    void SetVolumeMute(bool isMute);

    static void Reflect(TypeRegistry& types);

private:
    void SetMute(AudioSource& source, bool on);
};

}  // namespace hw
