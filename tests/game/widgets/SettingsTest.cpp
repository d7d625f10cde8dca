/*
 * Checks how stored preferences turn into the look and sound of the game. For quality, a selector
 * in a loaded scene applies the stored level to the camera, the layer distances, the sun and the
 * platform, and later calls to SetQualityLevel change and store it. For sound, a controller works
 * out the mute state of active sources again on each frame from two flags and the time scale. The
 * preferences outlive a scene load within a test, so loading the same scene twice stands for a
 * second start.
 */
#include "game/widgets/SceneFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "widgets/AudioController.h"
#include "widgets/QualitySelector.h"
#include "world/DistanceDrawByLayer.h"

namespace hw::test {
namespace {

using nlohmann::json;

// The menu's settings: the camera with its layer distances, the sun, the first-run dialog
// and the quality selector with its high-quality distances.
json SettingsScene() {
    // The order of the objects matters, because the fixture picks the sun and the dialog by root
    // index 1 and 2. The far plane of 500 belongs to no preset, so finding it later proves that
    // none was applied.
    return {{"scene", "MainMenu"},
            {"objects",
             {{{"id", "cam"},
               {"name", "Main Camera"},
               {"components", {{{"type", "Camera"}, {"farClipPlane", 500.0}}, {{"type", "DistanceDrawByLayer"}}}}},
              {{"id", "sun"}, {"name", "Sun"}, {"components", {{{"type", "Light"}, {"shadows", 1}}}}},
              {{"id", "dialog"}, {"name", "QualityDialog"}, {"active", false}},
              {{"name", "Settings"},
               {"components",
                {{{"type", "QualitySelector"},
                  {"cam", "@cam"},
                  {"directionalLight", "@sun"},
                  {"QuaitySettingDB", "@dialog"},
                  {"propDis", 70.0},
                  {"wallDis", 200.0}}}}}}}};
}

class QualitySelectorTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The layer-distance component is registered here, before a scene that names it is loaded.
        DistanceDrawByLayer::Reflect(engine.types);
    }
    Camera* Cam() { return engine.Find("Main Camera")->GetComponent<Camera>(); }
    DistanceDrawByLayer* Layers() { return engine.Find("Main Camera")->GetComponent<DistanceDrawByLayer>(); }
    // Taken by position because low levels switch the sun off, and a lookup by path would miss a
    // hidden object. The dialog is hidden for most of the time too.
    SceneObject* Sun() { return engine.scenes().ActiveScene()->Roots()[1].get(); }
    SceneObject* Dialog() { return engine.scenes().ActiveScene()->Roots()[2].get(); }
    QualitySelector* Selector() { return engine.Find("Settings")->GetComponent<QualitySelector>(); }
};

TEST_F(QualitySelectorTest, FirstRunAppliesHighQualityAndShowsTheDialogOnce) {
    // Nothing is stored yet, so the selector picks level 4 by itself. The distances 70 and 200 are
    // its own propDis and wallDis, handed on to the camera's component.
    LoadScene(SettingsScene(), 1);
    EXPECT_TRUE(Sun()->activeSelf());
    EXPECT_EQ(Sun()->GetComponent<Light>()->shadows, LightShadows::Soft);
    EXPECT_FLOAT_EQ(Cam()->farClipPlane, 250);
    EXPECT_FLOAT_EQ(Layers()->roomPropsDis, 70);
    EXPECT_FLOAT_EQ(Layers()->roomWallDis, 200);
    EXPECT_EQ(engine.renderSettings.qualityLevel, 4);
    EXPECT_EQ(prefs.GetInt("qualityLevel", -1), 4);
    EXPECT_TRUE(Dialog()->activeSelf());
    EXPECT_EQ(prefs.GetInt("FirstQuality", 0), 1);
    // The first-run marker is written out at once, and that is the single flush.
    EXPECT_EQ(prefs.flushes, 1);
    // The camera's table follows the next frame.
    Frames(1);
    // Room props use layer 10 and room walls layer 11 in the camera's table.
    EXPECT_FLOAT_EQ(Cam()->layerCullDistances()[10], 70);
    EXPECT_FLOAT_EQ(Cam()->layerCullDistances()[11], 200);

    // The player picks low quality in the dialog; next start keeps it and asks no more.
    Selector()->SetQualityLevel(0);
    EXPECT_FALSE(Dialog()->activeSelf());
    // The second load starts from the scene's own values again, so a far plane of 80 and a hidden
    // sun can only come from the stored level 0.
    LoadScene(SettingsScene(), 1);
    EXPECT_FALSE(Dialog()->activeSelf());
    EXPECT_FLOAT_EQ(Cam()->farClipPlane, 80);
    EXPECT_FALSE(Sun()->activeSelf());
    EXPECT_EQ(engine.renderSettings.qualityLevel, 0);
    // Neither the player's choice nor the second start flushes the store again.
    EXPECT_EQ(prefs.flushes, 1);
}

TEST_F(QualitySelectorTest, EachLevelSetsItsPreset) {
    // "before" is applied first, because for levels 3 and 5 the outcome depends on it: going from
    // 4 to 3 keeps the far plane at 250, from 2 to 3 it stays at 100.
    struct Case {
        int before, level;
        bool sun;
        LightShadows shadows;
        float farClip, props, walls;
    } cases[] = {
        {0, 4, true, LightShadows::Soft, 250, 70, 200},
        {4, 2, false, LightShadows::None, 100, 0, 0},
        {4, 0, false, LightShadows::None, 80, 0, 0},
        // Levels without a preset only switch the platform: the look stays as it was.
        {4, 3, true, LightShadows::Soft, 250, 70, 200},
        {2, 3, false, LightShadows::None, 100, 0, 0},
        {0, 5, false, LightShadows::None, 80, 0, 0},
    };
    LoadScene(SettingsScene(), 1);
    for (const Case& k : cases) {
        Selector()->SetQualityLevel(k.before);
        // Opened again for each case, so that the check at the end shows this call closed it.
        Dialog()->SetActive(true);
        Selector()->SetQualityLevel(k.level);
        EXPECT_EQ(Sun()->activeSelf(), k.sun) << k.before << " -> " << k.level;
        EXPECT_EQ(Sun()->GetComponent<Light>()->shadows, k.shadows) << k.before << " -> " << k.level;
        EXPECT_FLOAT_EQ(Cam()->farClipPlane, k.farClip) << k.before << " -> " << k.level;
        EXPECT_FLOAT_EQ(Layers()->roomPropsDis, k.props) << k.before << " -> " << k.level;
        EXPECT_FLOAT_EQ(Layers()->roomWallDis, k.walls) << k.before << " -> " << k.level;
        // The number is stored and passed to the platform even where no preset belongs to it.
        EXPECT_EQ(prefs.GetInt("qualityLevel", -1), k.level);
        EXPECT_EQ(engine.renderSettings.qualityLevel, k.level);
        EXPECT_EQ(QualitySelector::QualityLevel(engine), k.level);
        EXPECT_FALSE(Dialog()->activeSelf());
    }
}

TEST_F(QualitySelectorTest, ALevelThePlatformLacksChangesNothing) {
    LoadScene(SettingsScene(), 1);
    // The first run left level 4 in force. -1 and 6 lie just outside the accepted range of 0 to 5,
    // and 42 far outside.
    for (int bad : {-1, 6, 42}) {
        Selector()->SetQualityLevel(bad);
        EXPECT_EQ(prefs.GetInt("qualityLevel", -1), 4) << bad;
        EXPECT_EQ(engine.renderSettings.qualityLevel, 4) << bad;
        EXPECT_FLOAT_EQ(Cam()->farClipPlane, 250) << bad;
    }
    EXPECT_TRUE(log.Contains("no quality level 42"));

    // A damaged stored value is refused at start too; the scene keeps its own look.
    prefs.SetInt("qualityLevel", 9);
    LoadScene(SettingsScene(), 1);
    // 500 is the value from the scene data, so no preset ran. The damaged number stays in the
    // store and is not replaced by a default.
    EXPECT_FLOAT_EQ(Cam()->farClipPlane, 500);
    EXPECT_EQ(prefs.GetInt("qualityLevel", -1), 9);
}

TEST_F(QualitySelectorTest, WorksWithoutCameraLightOrDialog) {
    json doc = {{"scene", "MainMenu"},
                {"objects", {{{"name", "Settings"}, {"components", {{{"type", "QualitySelector"}}}}}}}};
    // No references are set here, so both the start and the call below must get by without them
    // and still store their values.
    LoadScene(doc, 1);
    Selector()->SetQualityLevel(2);
    EXPECT_EQ(prefs.GetInt("qualityLevel", -1), 2);
    EXPECT_EQ(prefs.GetInt("FirstQuality", 0), 1);
}

// Music, two effect sources (one on a hidden object) and the controller.
class AudioControllerTest : public SceneFixture {
protected:
    AudioSource* music = nullptr;
    AudioSource* horn = nullptr;
    AudioSource* hidden = nullptr;

    void SetUp() override {
        SceneFixture::SetUp();
        music = engine.CreateObject("Music")->AddComponent<AudioSource>();
        horn = engine.CreateObject("Horn")->AddComponent<AudioSource>();
        // The source is added while its object is active and the object is hidden afterwards, so
        // the source exists but belongs to an inactive object.
        SceneObject* off = engine.CreateObject("Off");
        hidden = off->AddComponent<AudioSource>();
        off->SetActive(false);
        auto* controller = engine.CreateObject("Audio")->AddComponent<AudioController>();
        // The controller knows the music by this reference; the horn is given to it by no one and
        // must be found as an effect.
        controller->BackGroundMusic = music;
    }
};

TEST_F(AudioControllerTest, MutesByTheStoredFlagsAndTheTimeScaleEveryFrame) {
    // A source is heard only if its flag is exactly 1 and time runs at full speed. A missing flag
    // and a flag of 2 both mute, and so does a time scale of 0.001.
    struct Case {
        int musicFlag, soundFlag;  // -1: never written
        float timeScale;
        bool musicMuted, effectsMuted;
    } cases[] = {
        {-1, -1, 1.0f, true, true}, {1, 1, 1.0f, false, false},    {1, 0, 1.0f, false, true},
        {0, 1, 1.0f, true, false},  {1, 1, 0.000001f, true, true},  // held behind a panel
        {1, 1, 0.001f, true, true},                                 // controls panel
        {1, 1, 0.0f, true, true},                                   // quit dialog
        {2, 2, 1.0f, true, true},
    };
    for (const Case& k : cases) {
        // Deleted first, so that -1 really means an absent key and not the value of the case
        // before.
        prefs.DeleteKey("IsMusicAuio");
        prefs.DeleteKey("IsSoundAuio");
        if (k.musicFlag >= 0) prefs.SetInt("IsMusicAuio", k.musicFlag);
        if (k.soundFlag >= 0) prefs.SetInt("IsSoundAuio", k.soundFlag);
        engine.time.timeScale = k.timeScale;
        // Whatever else set them, the next frame decides again.
        music->mute = !k.musicMuted;
        // Both sources start from the opposite of what is expected, so the frame has to change
        // them for the case to pass.
        horn->mute = !k.effectsMuted;
        Frames(1);
        EXPECT_EQ(music->mute, k.musicMuted) << k.musicFlag << "/" << k.soundFlag << " at " << k.timeScale;
        EXPECT_EQ(horn->mute, k.effectsMuted) << k.musicFlag << "/" << k.soundFlag << " at " << k.timeScale;
    }
    EXPECT_FALSE(hidden->mute);  // only sources on active objects
}

}  // namespace
}  // namespace hw::test
