#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace hw {

class AudioClip;

// Makes every sound and music track of the game in code, at start-up: nothing is loaded.
// Known names get their own recipe (the engine's hum, clicks, the popup chime, the loading
// thunk, the music loops); any other name still gets a sound of its own, a short tone for an
// effect or a loop for music, so a clip named in the assets is never silent.
class SoundSynth {
public:
    explicit SoundSynth(int sampleRate) : sampleRate(sampleRate > 0 ? sampleRate : 44100) {}

    // Mono samples in [-1, 1] for a clip. Loops (music, the engine) end where they begin.
    std::vector<float> Make(const AudioClip& clip) const;
    // Whether a name has a recipe of its own rather than the fallback tone or loop.
    static bool HasRecipe(std::string_view name);

    // The engine's hum: a firing rhythm over a low rumble, one second, seamless.
    std::vector<float> EngineLoop() const;
    // A short tick for buttons.
    std::vector<float> Click() const;
    // Two bell notes for a popup.
    std::vector<float> Chime() const;
    // A low thud when a loading screen lands.
    std::vector<float> Thunk() const;
    // Eight bars of music in a style picked from `seed`; `calm` for the menu.
    std::vector<float> MusicLoop(std::uint32_t seed, bool calm) const;
    // A short tone whose pitch comes from `seed`.
    std::vector<float> Tone(std::uint32_t seed) const;

    const int sampleRate;
};

}  // namespace hw
