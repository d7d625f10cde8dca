/*
 * Checks how an audio source's play state, its mute flag, the system-wide pause and scene data
 * combine, and which steps reach the sound output. The fixture plugs a recording backend into the
 * engine's audio system, so a request from a source becomes a string in a list. Tests act on
 * sources, read their state back and then often compare that whole list. Clips registered by the
 * fixture serve both sources built in code and scene data that names them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestEngineFixture.h"

namespace hw::test {
namespace {

// Stands in for the sound output: records what the sources ask of it.
class RecordingBackend : public AudioBackend {
public:
    // Kept in call order and compared as a whole, so an extra or repeated request fails a test
    // just as a missing one does.
    std::vector<std::string> calls;
    // Logs the clip's name, while Stop and Update log the object's: clip "horn" on object "Horn"
    // gives "Play horn", then "Stop Horn". The clip is dereferenced, so it must not be null here.
    void Play(AudioSource& s) override { calls.push_back("Play " + s.clip->name); }
    void Stop(AudioSource& s) override { calls.push_back("Stop " + s.gameObject()->name); }
    void Update(AudioSource& s) override { calls.push_back("Update " + s.gameObject()->name); }
    void PlayOneShot(AudioSource& s, AudioClip& clip) override {
        calls.push_back("OneShot " + clip.name + " on " + s.gameObject()->name);
    }
};

class AudioSourceTest : public TestEngineFixture<> {
protected:
    RecordingBackend backend;
    AudioClip* hornClip = nullptr;
    AudioClip* musicClip = nullptr;

    AudioSourceTest() {
        // These names are also the keys that scene data uses, and the scene test expects the very
        // same pointers back.
        hornClip = engine.assets.Add<AudioClip>("horn");
        musicClip = engine.assets.Add<AudioClip>("music");
        musicClip->music = true;
        engine.audio.backend = &backend;
    }
    // The backend is a member of this class and so dies before the base fixture does. Clearing the
    // pointer first keeps the audio system from holding a dangling one during the rest of the
    // teardown.
    ~AudioSourceTest() override { engine.audio.backend = nullptr; }

    // Makes a new object on each call. The clip is assigned after the component is added, so a
    // source made without one has nothing to play.
    AudioSource* Source(const std::string& name, AudioClip* clip = nullptr) {
        auto* s = engine.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
};

TEST_F(AudioSourceTest, PlayAndStopReachTheSoundOutputOnlyWhenTheyChangeSomething) {
    AudioSource* silent = Source("Silent");
    silent->Play();  // nothing to play
    EXPECT_FALSE(silent->isPlaying());
    EXPECT_EQ(silent->playCount, 0);

    AudioSource* horn = Source("Horn", hornClip);
    horn->Stop();  // not playing yet: nothing to stop
    horn->Play();
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_EQ(horn->playCount, 1);
    horn->Stop();
    // Already stopped by the line before, so this adds no second "Stop Horn".
    horn->Stop();
    EXPECT_FALSE(horn->isPlaying());
    horn->Play();
    horn->Pause();  // a source's pause is a stop
    EXPECT_FALSE(horn->isPlaying());
    // Counts the two plays that started; stopping and pausing do not lower it.
    EXPECT_EQ(horn->playCount, 2);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play horn", "Stop Horn", "Play horn", "Stop Horn"}));
}

TEST_F(AudioSourceTest, ASourceWhoseObjectIsSwitchedOffStopsAndStaysStopped) {
    AudioSource* horn = Source("Horn", hornClip);
    horn->Play();
    horn->gameObject()->SetActive(false);
    EXPECT_FALSE(horn->isPlaying());
    // Switching the object back on neither resumes the source nor logs another "Play horn".
    horn->gameObject()->SetActive(true);
    EXPECT_FALSE(horn->isPlaying());
    // Switching off a source that is not playing asks nothing of the output.
    horn->gameObject()->SetActive(false);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play horn", "Stop Horn"}));
}

// What is heard: a playing source, not muted, while the game's sound is not paused. The global
// pause silences sources without stopping them, so lifting it makes them heard again.
TEST_F(AudioSourceTest, ASourceIsHeardOnlyWhenPlayingUnmutedAndTheSoundIsNotPaused) {
    struct Case {
        bool play, mute, paused, heard;
    };
    const Case cases[] = {
        {true, false, false, true}, {true, true, false, false},   {true, false, true, false},
        {true, true, true, false},  {false, false, false, false}, {false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "play " << c.play << " mute " << c.mute << " paused " << c.paused);
        AudioSource* s = Source("Source", hornClip);
        s->mute = c.mute;
        if (c.play) s->Play();
        engine.audio.paused = c.paused;
        EXPECT_EQ(s->IsAudible(), c.heard);
        EXPECT_EQ(s->isPlaying(), c.play);  // the pause and the mute leave the source playing
        // All rows share one audio system, so the pause has to be lifted before the next row. It
        // also shows the recovery: the row with play and paused set but no mute goes from unheard
        // to heard without a second Play.
        engine.audio.paused = false;
        EXPECT_EQ(s->IsAudible(), c.play && !c.mute);
        engine.Destroy(s->gameObject());
        Frames(1);
    }
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheSourcesOwnClip) {
    AudioSource* popup = Source("Popup", musicClip);
    popup->Play();
    // The one-shot's clip travels as a separate argument, so the source's own clip and play state
    // stay as they were and no Stop is logged.
    popup->PlayOneShot(hornClip);
    EXPECT_TRUE(popup->isPlaying());
    EXPECT_EQ(popup->clip, musicClip);
    EXPECT_EQ(popup->lastOneShot, hornClip);
    popup->PlayOneShot(nullptr);  // nothing to play: the output is not asked
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play music", "OneShot horn on Popup"}));
}

TEST_F(AudioSourceTest, WithoutASoundOutputSourcesKeepTheirStateAlone) {
    engine.audio.backend = nullptr;  // headless: silent
    AudioSource* horn = Source("Horn", hornClip);
    horn->Play();
    horn->PlayOneShot(hornClip);
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_TRUE(horn->IsAudible());
    horn->Stop();
    EXPECT_FALSE(horn->isPlaying());
    // The recorder still exists but is detached, so the play state seen above came from the source
    // itself.
    EXPECT_TRUE(backend.calls.empty());
}

TEST_F(AudioSourceTest, SceneDataSetsTheClipItsSettingsAndPlayOnAwake) {
    SceneObject* loaded = LoadObjects(nlohmann::json::parse(R"([
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "music", "playOnAwake": true,
                                          "loop": true, "volume": 0.4, "pitch": 1.2}]},
        {"name": "Horn", "components": [{"type": "AudioSource", "clip": "horn", "mute": true}]},
        {"name": "Empty", "components": [{"type": "AudioSource", "playOnAwake": true}]}
    ])"));
    auto* musicSource = loaded->FindPath("Music")->GetComponent<AudioSource>();
    EXPECT_EQ(musicSource->clip, musicClip);
    EXPECT_TRUE(musicSource->loop);
    // The JSON number is parsed as a double and the field is compared as a float, hence the
    // comparison with a small tolerance.
    EXPECT_FLOAT_EQ(musicSource->volume, 0.4f);
    EXPECT_FLOAT_EQ(musicSource->pitch, 1.2f);
    EXPECT_TRUE(musicSource->isPlaying());

    auto* hornSource = loaded->FindPath("Horn")->GetComponent<AudioSource>();
    EXPECT_EQ(hornSource->clip, hornClip);
    EXPECT_TRUE(hornSource->mute);
    EXPECT_FALSE(hornSource->isPlaying());
    // The scene data gives Horn no volume, so this is the default.
    EXPECT_FLOAT_EQ(hornSource->volume, 1.0f);

    EXPECT_FALSE(loaded->FindPath("Empty")->GetComponent<AudioSource>()->isPlaying());
    // Horn has a clip but no playOnAwake, and Empty has playOnAwake but no clip; neither reaches
    // the output.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play music"}));
}

TEST_F(AudioSourceTest, AClipTheAssetsLackIsRefusedWithItsName) {
    std::string error = SceneError(nlohmann::json::parse(R"([
        {"name": "Horn", "components": [{"type": "AudioSource", "clip": "no-such-horn"}]}
    ])"));
    // Checks just that the clip's name appears, leaving the wording of the message free to change.
    EXPECT_NE(error.find("no-such-horn"), std::string::npos) << error;
}

}  // namespace
}  // namespace hw::test
