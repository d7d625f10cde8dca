/*
 * Runs SdlAudio against SDL's dummy driver and checks which mixer channels it uses and at what
 * volume. The tests change an AudioSource or the engine's audio settings, run a frame so the
 * change reaches the mixer, and read the channel back through StateOf, BusyChannels or Mix_Volume.
 * Open installs the object as the engine's sound backend and Close removes it. The last two tests
 * do without the mixer: one has no usable driver, the other records one-shot sounds in a backend
 * of its own.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#include "DesktopTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/ui/Button.h"

namespace hw::test {
namespace {

// Counts captured lines that contain "sound", once per line however often the word occurs in it.
size_t SoundLines(const Log& log) {
    size_t n = 0;
    for (const auto& line : log.Captured()) n += line.find("sound") != std::string::npos ? 1 : 0;
    return n;
}

// The mixer on SDL's dummy driver: it mixes in real time but plays to no device.
class SdlAudioTest : public DesktopFixture {
protected:
    void SetUp() override {
        // SDL reads the driver name when audio is started, so it must be set before a test calls
        // Open.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        music = engine.assets.Add<AudioClip>("music_1");
        // The flag decides two things: the clip follows the music volume and not the effects
        // volume, and it is made at its first play and not at Open.
        music->music = true;
        hum = engine.assets.Add<AudioClip>("engine_loop");
        click = engine.assets.Add<AudioClip>("ui_click");
        holder = engine.CreateObject("Speaker");
        source = holder->AddComponent<AudioSource>();
        Frames(1);
    }
    void TearDown() override {
        // The mixer is closed while the engine and its sources still exist. The fixture's own
        // members are destroyed before the engine in the base class.
        audio.Close();
        unsetenv("SDL_AUDIODRIVER");
    }

    SdlAudio audio;
    AudioClip* music = nullptr;
    AudioClip* hum = nullptr;
    AudioClip* click = nullptr;
    SceneObject* holder = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(SdlAudioTest, OpensMakesEveryClipAndPlaysAtTheSourcesVolume) {
    ASSERT_TRUE(audio.Open(engine)) << (log.Captured().empty() ? "" : log.Captured().back());
    EXPECT_EQ(engine.audio.backend, &audio);
    // The two are hum and click. Playing the music below brings the count to three.
    EXPECT_EQ(audio.ClipCount(), 2u) << "the effects are ready, the music waits for its first play";

    source->clip = music;
    source->loop = true;
    source->Play();
    EXPECT_EQ(audio.ClipCount(), 3u);
    auto state = audio.StateOf(*source);
    EXPECT_TRUE(state.onChannel);
    EXPECT_FALSE(state.paused);
    EXPECT_EQ(state.volume, MIX_MAX_VOLUME);

    // Music follows the music volume; effects their own.
    engine.audio.musicVolume = 0.5f;
    engine.audio.effectsVolume = 0.25f;
    Frames(1);
    // A volume change reaches a channel that is already playing at the next frame, hence the frame
    // before this check. Half of 128 is 64.
    EXPECT_EQ(audio.StateOf(*source).volume, MIX_MAX_VOLUME / 2);
    source->clip = hum;
    source->Play();
    // Play sets the volume at once, with no frame in between. The clip is now an effect, so the
    // quarter applies and not the half.
    EXPECT_EQ(audio.StateOf(*source).volume, MIX_MAX_VOLUME / 4);
    EXPECT_EQ(audio.BusyChannels(), 1) << "a source plays one clip at a time";

    source->mute = true;
    Frames(1);
    EXPECT_EQ(audio.StateOf(*source).volume, 0);
    EXPECT_TRUE(audio.StateOf(*source).onChannel) << "muted sources keep their place";
    source->mute = false;
    source->volume = 0.5f;
    source->pitch = 1.6f;
    Frames(1);
    // The source's own volume multiplies the effects volume: 0.25 * 0.5 is an eighth, or 16 of
    // 128.
    EXPECT_EQ(audio.StateOf(*source).volume, MIX_MAX_VOLUME / 8);
    EXPECT_FLOAT_EQ(audio.StateOf(*source).pitch, 1.6f);

    source->Stop();
    EXPECT_FALSE(audio.StateOf(*source).onChannel);
    EXPECT_EQ(audio.BusyChannels(), 0);
}

TEST_F(SdlAudioTest, TheGlobalPauseHoldsEveryChannelAndNewSounds) {
    ASSERT_TRUE(audio.Open(engine));
    source->clip = music;
    source->loop = true;
    source->Play();
    engine.audio.paused = true;  // the sound switch, or a pause or result panel
    Frames(1);
    EXPECT_TRUE(audio.StateOf(*source).paused);

    SceneObject* other = engine.CreateObject("Horn");
    auto* horn = other->AddComponent<AudioSource>();
    horn->clip = hum;
    horn->loop = true;
    Frames(1);
    horn->Play();
    EXPECT_TRUE(audio.StateOf(*horn).paused) << "a sound started while paused waits too";
    // While paused, PlayEffect refuses and reports false, unlike a source, which gets its channel
    // and waits on it.
    EXPECT_FALSE(audio.PlayEffect("ui_click"));

    engine.audio.paused = false;
    Frames(1);
    EXPECT_FALSE(audio.StateOf(*source).paused);
    EXPECT_FALSE(audio.StateOf(*horn).paused);
    EXPECT_TRUE(audio.StateOf(*horn).onChannel);
}

// A button's click, as a player's click reaches it: the tick plays on the first free channel at
// the effects volume, and not at all while the sound is off. The channel's volume outlives its
// short sound, so the check does not race the mixer.
TEST_F(SdlAudioTest, AButtonsClickTicksAtTheEffectsVolumeUnlessTheSoundIsOff) {
    ASSERT_TRUE(audio.Open(engine));
    auto* button = engine.CreateObject("PlayButton")->AddComponent<Button>();
    Frames(1);
    // A marker that differs from every volume a click could set here (128, 32 or 0), so a channel
    // still showing 7 was not used.
    constexpr int Untouched = 7;
    struct Case {
        const char* what;
        bool paused;
        float effects;
        int volume;  // of the first channel after the click
    } cases[] = {
        {"sound on", false, 1.0f, MIX_MAX_VOLUME},
        {"effects turned down", false, 0.25f, MIX_MAX_VOLUME / 4},
        {"effects silent", false, 0.0f, 0},
        {"sound switched off", true, 1.0f, Untouched},
    };
    for (const Case& k : cases) {
        // With every channel stopped, the first free one is channel 0, which is the one checked
        // below.
        Mix_HaltChannel(-1);
        Mix_Volume(-1, Untouched);
        engine.audio.paused = k.paused;
        engine.audio.effectsVolume = k.effects;
        Frames(1);
        button->Click();
        Frames(1);
        // Passing -1 as the volume only asks for the current value and leaves it unchanged.
        EXPECT_EQ(Mix_Volume(0, -1), k.volume) << k.what;
        for (int ch = 1; ch < SdlAudio::Channels; ++ch)
            EXPECT_EQ(Mix_Volume(ch, -1), Untouched) << k.what << ": one channel per click";
    }
    engine.audio.paused = false;
    engine.audio.effectsVolume = 1.0f;
}

TEST_F(SdlAudioTest, ChannelsFollowSourcesThatGoAway) {
    ASSERT_TRUE(audio.Open(engine));
    source->clip = hum;
    source->loop = true;
    source->Play();
    source->PlayOneShot(click);
    // The loop keeps its channel while the one-shot takes a second, so PlayOneShot does not
    // replace the source's clip.
    EXPECT_EQ(audio.BusyChannels(), 2);
    // The click is 45 ms long: once it has been mixed, its channel is free again.
    SDL_Delay(250);
    Frames(1);
    EXPECT_EQ(audio.BusyChannels(), 1);

    // The loop would never end by itself, so its channel is freed only if the mixer notices that
    // the object was switched off.
    holder->SetActive(false);
    Frames(1);
    EXPECT_FALSE(audio.StateOf(*source).onChannel);
    holder->SetActive(true);
    source->Play();
    // The source is destroyed while it plays. Its pointer must not be used after this, so only the
    // number of busy channels is checked.
    engine.Destroy(holder);
    Frames(2);
    EXPECT_EQ(audio.BusyChannels(), 0);
}

TEST_F(SdlAudioTest, SoundsPlayingBeforeTheDeviceOpensArePickedUp) {
    source->clip = music;
    source->loop = true;
    source->Play();  // no backend yet: only the state
    // Open must look for sources that are already playing, because their Play call came before
    // there was a backend to receive it.
    ASSERT_TRUE(audio.Open(engine));
    EXPECT_TRUE(audio.StateOf(*source).onChannel);
}

TEST_F(SdlAudioTest, CloseReleasesTheDeviceAndTheGameGoesOnSilent) {
    ASSERT_TRUE(audio.Open(engine));
    source->clip = music;
    source->Play();
    audio.Close();
    EXPECT_EQ(engine.audio.backend, nullptr);
    EXPECT_FALSE(audio.IsOpen());
    // With the backend gone, Play still changes the source's own state, so game code that waits on
    // isPlaying behaves the same without sound.
    source->Play();
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
    // It opens again after a close.
    EXPECT_TRUE(audio.Open(engine));
}

TEST(SdlAudioNoDevice, WithoutADeviceOpenFailsWithOneLineAndTheGamePlaysOnMuted) {
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    // The engine is built on this log and store, so both are declared before it and outlive it.
    Log log;
    MemoryPrefsStore prefs;
    TestEngine made(log, prefs);
    RuntimeEngine& engine = *made;
    engine.assets.Add<AudioClip>("music_1")->music = true;
    SdlAudio audio;
    EXPECT_FALSE(audio.Open(engine));
    // Removed as soon as Open has tried it, so a failed check below cannot leave the bad driver
    // name behind for later tests.
    unsetenv("SDL_AUDIODRIVER");
    // One line in all: the failure is told once, not once per clip.
    EXPECT_EQ(SoundLines(log), 1u);
    EXPECT_TRUE(log.Contains("No sound device"));
    EXPECT_TRUE(log.Contains("plays on muted"));
    EXPECT_EQ(engine.audio.backend, nullptr);
    EXPECT_FALSE(audio.IsOpen());

    auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = engine.assets.Find<AudioClip>("music_1");
    engine.Frame(1.0f / 60);
    source->Play();
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(source->isPlaying());
    audio.Close();  // harmless when it never opened
}

// What a popup's one-shot sound sends to the sound output.
class RecordingBackend : public AudioBackend {
public:
    void Play(AudioSource&) override {}
    void Stop(AudioSource&) override {}
    void Update(AudioSource&) override {}
    // Keeps plain pointers, so the entries can be used only while the source and clip exist.
    void PlayOneShot(AudioSource& source, AudioClip& clip) override { shots.push_back({&source, &clip}); }
    std::vector<std::pair<AudioSource*, AudioClip*>> shots;
};

TEST_F(DesktopFixture, OneShotSoundsReachTheSoundOutput) {
    RecordingBackend backend;
    engine.audio.backend = &backend;
    auto* chime = engine.assets.Add<AudioClip>("popup_chime");
    auto* source = engine.CreateObject("Popup")->AddComponent<AudioSource>();
    Frames(1);
    source->PlayOneShot(chime);
    source->PlayOneShot(nullptr);  // a popup without a sound
    // The backend is a local and goes away before the fixture's engine does, so the engine must
    // let go of it first.
    engine.audio.backend = nullptr;
    ASSERT_EQ(backend.shots.size(), 1u);
    EXPECT_EQ(backend.shots[0].first, source);
    EXPECT_EQ(backend.shots[0].second, chime);
    // A one-shot without a clip is still counted by the source but never reaches the backend: two
    // calls, one shot.
    EXPECT_EQ(source->playCount, 2);
}

}  // namespace
}  // namespace hw::test
