/*
 * Renders clips with SoundSynth at 22050 samples per second and judges the samples by number:
 * range, loudness, loop seam, repeatability and length. One test takes its clips from the game's
 * assets.json, the others build them by hand from a name and, for music without a recipe, a flag.
 * Peak and LargestStep each reduce a clip to one figure for the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "DesktopTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/LoadContext.h"
#include "platform/desktop/SoundSynth.h"

namespace hw::test {
namespace {

float Peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

// Largest jump between neighbouring samples: {0, 0.5, -0.25} gives 0.75. Starting at 1 makes an
// empty or one-sample clip give 0.
float LargestStep(const std::vector<float>& s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

// Every sound the game names in its assets is made here, and made well.
TEST_F(DesktopFixture, EverySoundOfTheAssetsIsMadeAudibleAndInRange) {
    std::string root = HAULWAY_SOURCE_ASSETS;
    std::ifstream in(root + "/assets.json");
    ASSERT_TRUE(in.good());
    nlohmann::json doc = nlohmann::json::parse(in);
    LoadContext ctx(engine.types, engine.assets);
    ctx.file = root + "/assets.json";
    engine.assets.ReadAssetFile(doc, ctx);
    auto clips = engine.assets.All<AudioClip>();
    // With no clips the loop below would pass without checking anything.
    ASSERT_FALSE(clips.empty());
    SoundSynth synth(22050);
    for (const AudioClip* clip : clips) {
        EXPECT_TRUE(SoundSynth::HasRecipe(clip->name)) << clip->name << " has no sound of its own";
        auto s = synth.Make(*clip);
        ASSERT_GT(s.size(), 100u) << clip->name;
        // The finite check matters because Peak skips a NaN: std::max(m, NaN) keeps m.
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 1.0f; }))
            << clip->name;
        EXPECT_GT(Peak(s), 0.3f) << clip->name << " is too quiet";
    }
}

TEST(SoundSynth, LoopsEndWhereTheyBeginAndTracksDiffer) {
    SoundSynth synth(22050);
    AudioClip engineLoop, menu, one, two;
    engineLoop.name = "engine_loop";
    menu.name = "music_menu";
    one.name = "music_1";
    two.name = "music_2";
    for (const AudioClip* clip : {&engineLoop, &menu, &one, &two}) {
        auto s = synth.Make(*clip);
        // A loop plays front() right after back(), a jump LargestStep doesn't see.
        float seam = std::fabs(s.front() - s.back());
        // The limit follows the clip's own steepness: with a largest step of 0.05 the seam may
        // reach 0.1001.
        EXPECT_LE(seam, 2 * LargestStep(s) + 1e-4f) << clip->name << " clicks where it loops";
    }
    auto a = synth.Make(one), b = synth.Make(two);
    EXPECT_NE(a, b);
    // Another track was rendered in between, so the synth must carry nothing over from one Make to
    // the next.
    EXPECT_EQ(a, synth.Make(one)) << "the same every run";
    // The music loops run for eight bars: several seconds, not a blip.
    EXPECT_GT(static_cast<float>(a.size()) / 22050.0f, 8.0f);
}

TEST(SoundSynth, AnyOtherNameStillSoundsAndEffectsAreShort) {
    SoundSynth synth(22050);
    AudioClip horn, theme;
    horn.name = "horn_beep";
    theme.name = "night_theme";
    theme.music = true;
    auto h = synth.Make(horn), t = synth.Make(theme);
    EXPECT_FALSE(SoundSynth::HasRecipe("horn_beep"));
    EXPECT_GT(Peak(h), 0.3f);
    EXPECT_LT(h.size(), 22050u) << "an effect is shorter than a second";
    // Four seconds at this rate are 88200 samples.
    EXPECT_GT(t.size(), 22050u * 4) << "music without a recipe still loops for a while";
}

}  // namespace
}  // namespace hw::test
