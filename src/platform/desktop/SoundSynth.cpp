/*
 * Computes each clip as a buffer of mono float samples. Make picks a recipe by the clip's name;
 * the recipe sizes its buffer from the sample rate, sums oscillators and noise shaped by
 * envelopes, and ends by scaling the peak with Normalise. Random choices come from an Rng seeded
 * with a constant or with the hash of the name, so a name gives the same samples each time at a
 * given rate. MusicLoop places its notes through AddWrapped, which carries tails over the loop
 * point. The recipes share no changing state, so they can be called in any order.
 */
#include "platform/desktop/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/audio/AudioClip.h"

namespace hw {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// A small deterministic generator, so every run makes the same sounds.
struct Rng {
    std::uint32_t state;
    // A zero state would stay zero through every shift and xor, so a zero seed is swapped for a
    // fixed non-zero one.
    explicit Rng(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1.
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  // [0, 1)
    float Signed() { return Unit() * 2 - 1; }
    // `n` must be above zero, since it is the divisor.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

std::uint32_t Hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    // FNV-1a. The cast gives the same hash whether char is signed or not, and the multiplication
    // wraps at 32 bits by design. A changed hash would change the music and fallback tones.
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Note 69 is 440 Hz and 12 steps double the frequency, so note 81 gives 880 Hz.
float Midi(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// Scales the peak to `peak` (quiet input stays quiet only if it is silence).
void Normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // Leaves near-silence alone, as the division below would blow it up or divide by zero.
    if (m <= 1e-6f) return;
    for (float& v : s) v *= peak / m;
}

// Adds a note to a looping buffer: what runs past the end wraps to the start.
template <class Voice>
void AddWrapped(std::vector<float>& out, int sampleRate, double start, double seconds, Voice voice) {
    const auto n = static_cast<long>(out.size());
    const long first = std::lround(start * sampleRate);
    const long count = std::lround(seconds * sampleRate);
    for (long i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // Adds rather than assigns, so notes can overlap. In a buffer of 100 samples, a note
        // starting at 95 puts its sample 7 at index 2. The second `% n` keeps a negative position
        // in range too.
        out[static_cast<size_t>(((first + i) % n + n) % n)] += voice(t);
    }
}

// `phase` is in cycles: 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
float Triangle(float phase) { return 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f; }

// A sine by table, `phase` in cycles: the music has millions of samples to make at start-up.
float Sine(float phase) {
    // One entry more than the 4096 steps, so that reading `i + 1` below stays inside the table at
    // the last step.
    static const std::array<float, 4097> table = [] {
        std::array<float, 4097> t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = std::sin(TwoPi * static_cast<float>(i) / 4096.0f);
        return t;
    }();
    float x = (phase - std::floor(phase)) * 4096.0f;
    auto i = static_cast<size_t>(x);
    // For a tiny negative phase the subtraction can round to a full 1.0, making `x` 4096; the last
    // step is then used with `frac` at 1.
    if (i >= 4096) i = 4095;
    float frac = x - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

}  // namespace

bool SoundSynth::HasRecipe(std::string_view name) {
    // Judges by name alone: a clip that is only flagged as music gets a loop from Make, yet is
    // false here.
    return name == "engine_loop" || name == "ui_click" || name == "popup_chime" || name == "loading_thunk" ||
           name == "music_menu" || name.starts_with("music_");
}

std::vector<float> SoundSynth::Make(const AudioClip& clip) const {
    const std::string& n = clip.name;
    if (n == "engine_loop") return EngineLoop();
    if (n == "ui_click") return Click();
    if (n == "popup_chime") return Chime();
    if (n == "loading_thunk") return Thunk();
    // Has to come before the "music_" prefix test, which would also match this name and make the
    // lively version.
    if (n == "music_menu") return MusicLoop(Hash(n), true);
    if (clip.music || n.starts_with("music_")) return MusicLoop(Hash(n), false);
    return Tone(Hash(n));
}

std::vector<float> SoundSynth::EngineLoop() const {
    // Whole-number frequencies over exactly one second, so the loop has no seam.
    std::vector<float> s(static_cast<size_t>(sampleRate));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        float firing = 0.5f + 0.5f * std::sin(TwoPi * 30 * t);  // cylinder pulses
        float tone = 0.55f * std::sin(TwoPi * 60 * t) + 0.30f * std::sin(TwoPi * 120 * t + 0.4f) +
                     0.18f * std::sin(TwoPi * 180 * t + 1.1f) + 0.08f * Triangle(90 * t);
        // The rumble is low tones that beat against each other rather than noise, so it loops too.
        float rumble = 0.2f * std::sin(TwoPi * 23 * t + 0.7f) + 0.15f * std::sin(TwoPi * 37 * t + 2.1f) +
                       0.1f * std::sin(TwoPi * 41 * t + 4.0f);
        // `firing` runs from 0 to 1; squaring it narrows the pulses, and the gain on `tone` swings
        // between 0.6 and 1. The rumble is left unpulsed.
        s[i] = tone * (0.6f + 0.4f * firing * firing) + rumble;
    }
    Normalise(s, 0.8f);
    return s;
}

std::vector<float> SoundSynth::Click() const {
    std::vector<float> s(static_cast<size_t>(sampleRate * 0.045f));
    Rng rng(11);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // Down to about 0.002 by the end of the 45 ms, so the cut at the end of the buffer is not
        // heard.
        float env = std::exp(-t * 140.0f);
        s[i] = env * (0.7f * std::sin(TwoPi * 1900 * t) + 0.3f * rng.Signed());
    }
    Normalise(s, 0.7f);
    return s;
}

std::vector<float> SoundSynth::Chime() const {
    std::vector<float> s(static_cast<size_t>(sampleRate * 1.1f));
    const std::array<std::pair<float, float>, 2> notes{{{0.0f, Midi(88)}, {0.14f, Midi(95)}}};  // E6, B6
    for (auto [start, f] : notes) {
        // The second note starts 0.14 s in and is added over the first, which is still ringing.
        for (size_t i = static_cast<size_t>(start * sampleRate); i < s.size(); ++i) {
            float t = static_cast<float>(i) / static_cast<float>(sampleRate) - start;
            // Rises to full in 2.5 ms, which avoids a click at the start of the note.
            float env = std::min(1.0f, t * 400.0f) * std::exp(-t * 4.5f);
            // A bell: the fundamental and a slightly inharmonic partial that dies sooner.
            s[i] += env * (std::sin(TwoPi * f * t) + 0.35f * std::exp(-t * 6.0f) * std::sin(TwoPi * f * 2.76f * t));
        }
    }
    Normalise(s, 0.7f);
    return s;
}

std::vector<float> SoundSynth::Thunk() const {
    std::vector<float> s(static_cast<size_t>(sampleRate * 0.4f));
    Rng rng(23);
    float phase = 0, noise = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        float f = 45.0f + 90.0f * std::exp(-t * 18.0f);  // the pitch falls as it lands
        // The phase is summed step by step because `f` changes with time; `f * t` would bend the
        // pitch further than `f` says.
        phase += f / static_cast<float>(sampleRate);
        // A simple low-pass: each step moves a fifth of the way to a new random value, which dulls
        // the hiss.
        noise += (rng.Signed() - noise) * 0.2f;
        s[i] = std::exp(-t * 11.0f) * std::sin(TwoPi * phase) + std::exp(-t * 70.0f) * noise * 0.6f;
    }
    Normalise(s, 0.85f);
    return s;
}

std::vector<float> SoundSynth::Tone(std::uint32_t seed) const {
    Rng rng(seed);
    // Notes 60 to 83, two octaves of semitones.
    float f = Midi(static_cast<float>(60 + rng.Below(24)));
    std::vector<float> s(static_cast<size_t>(sampleRate * 0.25f));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        s[i] = std::min(1.0f, t * 300.0f) * std::exp(-t * 14.0f) * std::sin(TwoPi * f * t);
    }
    Normalise(s, 0.6f);
    return s;
}

std::vector<float> SoundSynth::MusicLoop(std::uint32_t seed, bool calm) const {
    // The order of draws is part of the result: a draw added or moved changes the tunes that
    // follow from a seed.
    Rng rng(seed);
    // Chord roots as steps of the major scale: a few well-worn progressions.
    static constexpr std::array<std::array<int, 4>, 4> Progressions{
        {{0, 5, 3, 4}, {0, 4, 5, 3}, {5, 3, 0, 4}, {0, 3, 4, 4}}};
    static constexpr std::array<int, 7> Major{0, 2, 4, 5, 7, 9, 11};
    static constexpr std::array<int, 5> Pentatonic{0, 2, 4, 7, 9};
    const auto& progression = Progressions[static_cast<size_t>(rng.Below(4))];
    const int key = 45 + rng.Below(8);  // A2 .. E3 for the bass
    // 84 to 95 beats a minute when calm, 104 to 127 when lively.
    const float bpm = calm ? 84.0f + static_cast<float>(rng.Below(12)) : 104.0f + static_cast<float>(rng.Below(24));
    const float beat = 60.0f / bpm;
    const int bars = 8;
    const double length = bars * 4 * beat;
    // The 32 beats set the length: at 120 bpm a beat is 0.5 s and the loop 16 s, or 705600 samples
    // at 44100 Hz.
    std::vector<float> s(static_cast<size_t>(std::lround(length * sampleRate)));

    for (int bar = 0; bar < bars; ++bar) {
        const int degree = progression[static_cast<size_t>(bar % 4)];
        const int root = key + Major[static_cast<size_t>(degree)];
        auto chordNote = [&](int k) {
            int d = degree + 2 * k;  // the triad on this degree, within the key
            // Steps past the seventh go up an octave. For degree 5, `d` is 5, 7 and 9, which gives
            // key + 9, + 12 and + 16.
            return key + Major[static_cast<size_t>(d % 7)] + 12 * (d / 7);
        };
        const double barStart = bar * 4 * beat;
        // Bass: the root on every beat (eighths when lively), a triangle wave.
        const int bassHits = calm ? 4 : 8;
        for (int h = 0; h < bassHits; ++h) {
            // When lively, each fourth hit jumps seven semitones, a fifth above the root.
            float f = Midi(static_cast<float>(root + ((h % 4 == 3 && !calm) ? 7 : 0)));
            double len = 4 * beat / bassHits;
            AddWrapped(s, sampleRate, barStart + h * len, len, [f, len](float t) {
                // Falls to zero exactly at `len`, where the next hit begins.
                float env = std::min(1.0f, t * 200.0f) * std::max(0.0f, 1.0f - t / static_cast<float>(len));
                return 0.5f * env * Triangle(f * t);
            });
        }
        // Pad: the chord an octave and a fifth up, slow swell, soft.
        for (int k = 0; k < 3; ++k) {
            float f = Midi(static_cast<float>(chordNote(k) + 12));
            double len = 4 * beat;
            AddWrapped(s, sampleRate, barStart, len, [f, len](float t) {
                // Swells over a third of a second and fades over the last sixth, so chords change
                // without a click.
                float env = std::min(1.0f, t * 3.0f) * std::min(1.0f, (static_cast<float>(len) - t) * 6.0f);
                return 0.12f * env * (Sine(f * t) + 0.3f * Sine(2 * f * t));
            });
        }
        // Melody: pentatonic notes in the key, on eighths, with rests.
        for (int e = 0; e < 8; ++e) {
            // A rest uses one draw and a note uses four.
            if (rng.Unit() < (calm ? 0.5f : 0.3f)) continue;
            int step = Pentatonic[static_cast<size_t>(rng.Below(5))];
            float f = Midi(static_cast<float>(key + 24 + step + (rng.Unit() < 0.25f ? 12 : 0)));
            // A quarter note on the last eighth of the last bar runs half a beat past the end, and
            // AddWrapped puts that half at the start of the loop.
            double len = beat * 0.5 * (rng.Unit() < 0.3f ? 2 : 1);
            AddWrapped(s, sampleRate, barStart + e * beat * 0.5, len, [f, len](float t) {
                float env = std::min(1.0f, t * 150.0f) * std::exp(-t * 5.0f) *
                            std::min(1.0f, (static_cast<float>(len) - t) * 40.0f);
                // The first three odd harmonics at about 1, 1/3 and 1/5, the start of a square
                // wave's series.
                float square = Sine(f * t) + 0.33f * Sine(3 * f * t) + 0.2f * Sine(5 * f * t);
                return 0.22f * env * square;
            });
        }
        // Drums: kick on 1 and 3, hats on the off-beats; the menu keeps only a soft kick.
        for (int b = 0; b < 4; ++b) {
            double at = barStart + b * beat;
            if (b % 2 == 0 || !calm) {
                // Beats 2 and 4 get level 0 when lively and are skipped below.
                float level = calm ? 0.35f : (b % 2 == 0 ? 0.7f : 0.0f);
                if (level > 0)
                    AddWrapped(s, sampleRate, at, 0.25, [level](float t) {
                        float f = 50.0f + 110.0f * std::exp(-t * 30.0f);
                        return level * std::exp(-t * 14.0f) * Sine(f * t);
                    });
            }
            if (!calm) {
                // A generator of its own for each hat, so the noise takes no draws from `rng` and
                // the melody does not depend on it. The lambda is mutable because its copy
                // advances with every sample.
                Rng hat(seed ^ static_cast<std::uint32_t>(bar * 31 + b));
                AddWrapped(s, sampleRate, at + beat * 0.5, 0.05,
                           [hat](float t) mutable { return 0.12f * std::exp(-t * 90.0f) * hat.Signed(); });
            }
        }
    }
    // Must follow the last note: voices pile up beyond the range, and wrapped tails still change
    // the start.
    Normalise(s, 0.75f);
    return s;
}

}  // namespace hw
