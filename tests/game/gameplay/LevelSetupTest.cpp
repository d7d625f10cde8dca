/*
 * Checks what the Manager sets up when the gameplay scene starts: sky, season, truck, music,
 * offers and the level's own objects. The scenes are JSON text written to a temporary folder, and
 * a test can rewrite them between two loads. PlayLevel loads the menu, puts the number into
 * SelectLevel::instance and loads the gameplay scene, where the setup picks it up together with
 * the stored preferences. The tests then read the result from the active state of objects, the
 * render settings and the log. Engine, assets, log and preferences last for a whole test, so what
 * one PlayLevel leaves there is still present at the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "frontend/SelectLevel.h"
#include "gameplay/Constants.h"
#include "gameplay/Manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "support/TestEngineFixture.h"
#include "world/LevelLook.h"

namespace hw {
namespace {

// A gameplay scene with the level holders for all 30 levels, and a menu scene with the
// level-selection screen, written to a temporary asset folder.
class LevelSetupTest : public test::TestEngineFixture<> {
protected:
    // Temporary asset folder, made in SetUp and deleted in TearDown.
    std::string root;

    // Registers the component types that the standard scenes name. A test whose scene uses others,
    // such as LevelLook and Light, has to register them itself before loading it.
    LevelSetupTest()
        : TestEngineFixture(test::EngineSetup::NoPlatformTypes(
              {AudioSource::Reflect, Constants::Reflect, Manager::Reflect, SelectLevel::Reflect})) {}

    void SetUp() override {
        // The scene refers to these assets by name, so they are added in memory under the same
        // names instead of being read from files.
        for (const char* sky : {"sky0", "sky1", "sky2", "sky3", "sky4", "sky5", "road_a", "road_b", "road_c"})
            engine.assets.Add<Material>(sky);
        engine.assets.Add<Texture>("summer_road");
        engine.assets.Add<Texture>("winter_road");
        for (const char* clip : {"track0", "track1", "track2", "track3"}) engine.assets.Add<AudioClip>(clip);
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/haulway-setup-XXXXXX";
        root = mkdtemp(tmpl);
        engine.assets.root = root;
        Write("menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "SelectLevel"}]}]})");
        Write("gameplay.json", GameplayScene(4));
        // The position in this table is the scene's index: MainMenu is 1, which PlayLevel relies
        // on, and GamePlay is 2.
        engine.scenes().SetTable({{"Splash", "menu.json"}, {"MainMenu", "menu.json"}, {"GamePlay", "gameplay.json"}});
    }
    void TearDown() override {
        // The engine is shut down first, while the folder that its assets point at still exists.
        made.Shutdown();
        std::filesystem::remove_all(root);
    }

    // An existing file is replaced. The temporary stream closes at the end of the statement, so
    // the text is on disk before the next load. Folders are not created: a name such as
    // "levels/1.json" needs its folder made beforehand.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root + "/" + name) << text; }

    // `own` replaces the empty holders of some levels by level data of their own.
    static std::string GameplayScene(int tracks, const std::map<int, std::string>& own = {}) {
        std::string levels, positions, respawns, music;
        for (int n = 1; n <= 30; ++n) {
            // The comma goes in front of each entry but the first, since JSON allows none after
            // the last. Texts passed in `own` must therefore be complete objects without a comma
            // of their own.
            std::string c = n > 1 ? ", " : "";
            levels +=
                c + (own.count(n) ? own.at(n) : R"({"name": "Level)" + std::to_string(n) + R"(", "active": false})");
            // The start of level n lies at x = n and is turned by n about y, so level 7 puts the
            // truck at (7, 0, 0) with a turn of 7. The truck's place thus tells which start was
            // used.
            positions += c + R"({"name": "Start)" + std::to_string(n) + R"(", "position": [)" + std::to_string(n) +
                         R"(, 0, 0], "rotation": [0, )" + std::to_string(n) + R"(, 0]})";
            respawns += c + R"({"name": "Spots)" + std::to_string(n) + R"(", "active": false})";
        }
        // Two tracks give "track0", "track1"; zero gives an empty list. SetUp adds clips up to
        // track3, so four is the largest useful number.
        for (int i = 0; i < tracks; ++i) music += std::string(i ? ", " : "") + "\"track" + std::to_string(i) + "\"";
        std::string trucks;
        // The trucks share the Player tag and start inactive, so one found active was switched on
        // by the setup.
        for (int k = 0; k < 3; ++k)
            trucks += std::string(k ? ", " : "") + R"({"name": "Truck)" + std::to_string(k) +
                      R"(", "tag": "Player", "active": false})";
        // A value such as "@hud" points to the object with that id, which may come later in the
        // list. The HUD starts active while the rate prompt, both seasons and the snow start
        // inactive, so a change in either direction can be seen.
        return R"({"objects": [
          {"name": "GameManager", "components": [{"type": "Manager",
             "GamePlayPanel": "@hud", "RateUsPannel": "@rate", "LevelsData": "@levels", "playerpositions": "@pos",
             "PlayerCars": "@cars", "env": ["@summer", "@winter"], "RoadMaterial": ["road_a", "road_b", "road_c"],
             "NewTextures": ["summer_road", "winter_road"], "skyboxes": ["sky0", "sky1", "sky2", "sky3", "sky4", "sky5"],
             "MusicGroup": [)" +
               music + R"(], "PlayAudio": "@music", "SnowParticles": "@snow", "RespawnPoints": "@spots"}]},
          {"id": "music", "name": "Music", "components": [{"type": "AudioSource"}]},
          {"id": "hud", "name": "HUD"},
          {"id": "rate", "name": "RateUs", "active": false},
          {"id": "summer", "name": "Summer", "active": false},
          {"id": "winter", "name": "Winter", "active": false},
          {"id": "snow", "name": "Snow", "active": false},
          {"name": "Offers", "children": [{"name": "A", "tag": "AllLevels"}, {"name": "W", "tag": "lockwinter"}, {"name": "T", "tag": "alltrucks"}]},
          {"id": "levels", "name": "LevelsData", "children": [)" +
               levels + R"(]},
          {"id": "pos", "name": "Positions", "children": [)" +
               positions + R"(]},
          {"id": "spots", "name": "RespawnPoints", "children": [)" +
               respawns + R"(]},
          {"id": "cars", "name": "PlayerCars", "children": [)" +
               trucks + R"(]}
        ]})";
    }

    // Picks `level` in the menu and starts the gameplay scene.
    void PlayLevel(int level) {
        // The menu has to be loaded first because its SelectLevel component provides the instance
        // written on the next line. The gameplay scene is then requested by name, and the two
        // frames let it load and set itself up.
        engine.scenes().LoadNow(1);
        SelectLevel::instance->CurrentLevel = level;
        engine.scenes().LoadScene("GamePlay");
        Frames(2);
    }

    bool Active(const std::string& path) {
        // A missing object counts as inactive, and so does one under an inactive parent. A false
        // result therefore does not show that the path exists.
        SceneObject* o = engine.Find(path);
        return o && o->activeInHierarchy();
    }
};

TEST_F(LevelSetupTest, EachLevelGetsItsSkyAndSeason) {
    // Sky element per level.
    const int sky[31] = {-1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 2, 1, 0, 1, 4, 3, 5, 4, 3, 5, 4, 3, 3, 5, 4, 3, 5, 3, 3};
    // The table starts with an unused -1 so that the level number is the index: level 8 reads sky
    // 1, level 16 reads sky 4.
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE(level);
        PlayLevel(level);
        const Material* expected = engine.assets.Find<Material>("sky" + std::to_string(sky[level]));
        EXPECT_EQ(engine.renderSettings.skybox, expected);
        // Level 15 is the last summer level and 16 the first winter one.
        bool winter = level > 15;
        EXPECT_EQ(Active("Summer"), !winter);
        EXPECT_EQ(Active("Winter"), winter);
        EXPECT_EQ(Active("Snow"), winter);
        // The road materials are assets and outlast the scene, so this sees the texture last put
        // on them: between levels 15 and 16 it has to change from summer_road to winter_road.
        EXPECT_EQ(engine.assets.Find<Material>("road_b")->mainTexture->name, winter ? "winter_road" : "summer_road");
        EXPECT_TRUE(Active("LevelsData/Level" + std::to_string(level)));
        EXPECT_TRUE(Active("RespawnPoints/Spots" + std::to_string(level)));
        // The third level of each group of five opens with the rate prompt in place of the HUD.
        bool rate = level == 3 || level == 8 || level == 13 || level == 18 || level == 23 || level == 28;
        EXPECT_EQ(Active("RateUs"), rate);
        EXPECT_EQ(Active("HUD"), !rate);
        SceneObject* truck = engine.FindWithTag("Player");
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->transform().position(), (Vec3{static_cast<float>(level), 0, 0}));
        // Compared with a tolerance, since an angle read back from a rotation can carry a rounding
        // error.
        EXPECT_NEAR(truck->transform().eulerAngles().y, level, 1e-3);
    }
}

TEST_F(LevelSetupTest, ALevelWithALookOfItsOwnIsPlayedUnderItsSky) {
    // Both types must be known before the scene that names them is loaded.
    LevelLook::Reflect(engine.types);
    Light::Reflect(engine.types);
    // Level 7 brings its own sky (the table would give it sky 0), ambient light and sun.
    Write("gameplay.json", GameplayScene(4, {{7, R"({"name": "Level7", "active": false, "children": [
        {"name": "Look", "components": [{"type": "LevelLook", "skybox": "sky5", "ambient": [0.2, 0.25, 0.3, 1],
                                         "sun": "@sun7", "dusk": true}],
         "children": [{"id": "sun7", "name": "Sun", "rotation": [10, 0, 0], "components": [{"type": "Light"}]}]}]})"},
                                             {9, R"({"name": "Level9", "active": false, "children": [
        {"name": "Look", "components": [{"type": "LevelLook"}]}]})"}}));
    PlayLevel(7);
    EXPECT_EQ(engine.renderSettings.skybox, engine.assets.Find<Material>("sky5"));
    EXPECT_EQ(engine.renderSettings.ambient, (Color{0.2f, 0.25f, 0.3f, 1}));
    // The log is not cleared in this test, so this has to be checked before level 9 adds its
    // messages.
    EXPECT_FALSE(log.Contains("LevelLook")) << "a complete look is applied without a word";
    // A level without a look of its own keeps the sky of the table.
    PlayLevel(8);
    // Level 7 was played just before in the same engine, so this also shows that its sky5 does not
    // linger.
    EXPECT_EQ(engine.renderSettings.skybox, engine.assets.Find<Material>("sky1"));
    // A look with nothing set says so and leaves the table's sky up.
    PlayLevel(9);
    EXPECT_EQ(engine.renderSettings.skybox, engine.assets.Find<Material>("sky2"));
    EXPECT_TRUE(log.Contains("skybox is not set"));
    EXPECT_TRUE(log.Contains("sun is not set"));
}

TEST_F(LevelSetupTest, TheStoredTruckIsActivated) {
    PlayLevel(1);
    EXPECT_TRUE(Active("PlayerCars/Truck0"));  // "SelectedPlayer" absent reads 0
    prefs.SetInt("SelectedPlayer", 2);
    // The scene is loaded anew, which brings the trucks back to inactive before the stored one is
    // chosen.
    PlayLevel(1);
    EXPECT_FALSE(Active("PlayerCars/Truck0"));
    EXPECT_TRUE(Active("PlayerCars/Truck2"));
    EXPECT_TRUE(log.Contains("Selected truck: 2"));
}

TEST_F(LevelSetupTest, SlowTimeIsResetAndPurchasesHideOffers) {
    // The time scale belongs to the engine and not to the scene, so a nearly stopped clock would
    // carry over into the new level if the setup did not reset it.
    engine.time.timeScale = 0.000001f;
    PlayLevel(4);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_TRUE(Active("Offers/A") && Active("Offers/W") && Active("Offers/T"));
    prefs.SetString("AllLevels", "true");
    // Each key is named like the tag of the offer it hides, but the value differs: this one takes
    // "FalsButton" where AllLevels takes "true".
    prefs.SetString("lockwinter", "FalsButton");
    prefs.SetString("alltrucks", "yes");  // only "true" counts
    PlayLevel(4);
    EXPECT_FALSE(Active("Offers/A"));
    EXPECT_FALSE(Active("Offers/W"));
    EXPECT_TRUE(Active("Offers/T"));
}

// One start of the level: the tracks in the scene, the "Index" preference before it, the track
// heard and the preference afterwards.
struct MusicCase {
    int tracks;
    int stored;  // -1: absent
    int played;  // -1: nothing plays
    int storedAfter;
};

TEST_F(LevelSetupTest, ChangeMusicPlaysTheNextTrackInTurn) {
    // With four tracks a stored 2 plays track3 and stores 3, and a stored 3 wraps round to track0.
    // An absent key acts like 0, so track1 plays. A number outside the list, such as 7 or -3,
    // plays nothing and stays as it was. With no tracks nothing plays either, and the key reads 0
    // afterwards.
    const MusicCase cases[] = {
        {4, -1, 1, 1}, {4, 0, 1, 1},  {4, 2, 3, 3},    {4, 3, 0, 0},
        {1, 0, 0, 0},  {4, 7, -1, 7}, {4, -3, -1, -3}, {0, -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tracks << " tracks, stored " << c.stored);
        Write("gameplay.json", GameplayScene(c.tracks));
        // Here -1 means that the key is absent, while -3 is a real value to store. Deleting is
        // needed because the row before leaves its own number behind.
        if (c.stored < 0 && c.stored != -3)
            prefs.DeleteKey("Index");
        else
            prefs.SetInt("Index", c.stored);
        PlayLevel(1);
        auto* music = engine.Find("Music")->GetComponent<AudioSource>();
        if (c.played < 0) {
            EXPECT_FALSE(music->isPlaying());
        } else {
            EXPECT_TRUE(music->isPlaying());
            EXPECT_EQ(music->clip->name, "track" + std::to_string(c.played));
        }
        // The default of -99 appears in no row, so a key that is missing afterwards cannot pass
        // for an expected value.
        EXPECT_EQ(prefs.GetInt("Index", -99), c.storedAfter);
    }
}

// The chosen level outlives the menu scene and every reload of the gameplay scene; a new
// menu scene brings a new screen with its own number.
TEST_F(LevelSetupTest, TheLevelNumberSurvivesSceneChanges) {
    PlayLevel(7);
    // A plain pointer that does not keep the screen alive. It may be followed only while
    // SelectLevel::instance still holds this screen; once the new menu has loaded, it serves for
    // comparison alone.
    SelectLevel* first = SelectLevel::instance.get();
    EXPECT_EQ(first->gameObject(), nullptr);  // its menu scene is gone
    first->CurrentLevel += 1;                 // next level
    engine.scenes().LoadScene("GamePlay");
    Frames(2);
    EXPECT_TRUE(Active("LevelsData/Level8"));
    EXPECT_TRUE(log.Contains("Current level: 8"));
    engine.scenes().LoadScene("MainMenu");
    Frames(1);
    EXPECT_NE(SelectLevel::instance.get(), first);
    // The new screen starts at 0 and does not take over the 8 from the old one.
    EXPECT_EQ(SelectLevel::Current(), 0);
    SelectLevel::instance->CurrentLevel = 3;
    engine.scenes().LoadScene("GamePlay");
    Frames(2);
    EXPECT_TRUE(Active("LevelsData/Level3"));
}

TEST_F(LevelSetupTest, LevelsOutsideTheTablesAreLoggedNotFatal) {
    // The nearest numbers on either side of the 30 level holders.
    for (int level : {0, 31}) {
        PlayLevel(level);
        EXPECT_TRUE(log.Contains("LevelsData has no child"));
    }
}

TEST_F(LevelSetupTest, ALevelFileThatCannotBeReadSendsThePlayerBackAndTheOthersStillPlay) {
    // Write does not create folders, so this one has to exist before the level files go in.
    std::filesystem::create_directories(root + "/levels");
    Write("levels/1.json", R"({"name": "L", "children": [{"name": "Road"}]})");
    Write("levels/2.json", R"({"name": "L", "children": [{"name": "Road"}, )");  // cut short
    Write("levels/3.json", R"({"name": "L", "children": [{"name": "Road"}]})");
    std::string scene = GameplayScene(4);
    for (int n = 1; n <= 3; ++n) {
        // This must match the text from GameplayScene character for character, or find fails and
        // replace throws. The closing quote after the number keeps "Level1" from matching
        // "Level10".
        std::string plain = R"({"name": "Level)" + std::to_string(n) + R"(", "active": false})";
        std::string included = R"({"include": "levels/)" + std::to_string(n) + R"(.json", "name": "Level)" +
                               std::to_string(n) + R"(", "active": false})";
        scene.replace(scene.find(plain), plain.size(), included);
    }
    Write("gameplay.json", scene);

    PlayLevel(2);
    Manager* m = Manager::instance.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->failedLevel, 2);
    EXPECT_NE(m->levelLoadError.find("levels/2.json"), std::string::npos) << m->levelLoadError;
    EXPECT_NE(m->levelLoadError.find("not valid JSON"), std::string::npos) << m->levelLoadError;
    EXPECT_TRUE(log.Contains("Level 2 could not be loaded: levels/2.json"));
    EXPECT_FALSE(Active("HUD"));
    // The menu comes back, on level selection.
    Frames(60 * 5 + 5);
    // The wait was 305 frames: five seconds at 60 frames a second, plus five frames of margin for
    // the scene change.
    ASSERT_NE(engine.scenes().ActiveScene(), nullptr);
    EXPECT_EQ(engine.scenes().ActiveScene()->name, "MainMenu");
    EXPECT_EQ(prefs.GetInt("isLevelSelection", 0), 1);

    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        PlayLevel(level);
        // The failure of level 2 must not stick: the Manager in the new scene reports none.
        EXPECT_EQ(Manager::instance->failedLevel, 0);
        // Road exists only in the included file, so finding it active shows that the file was read
        // and its level switched on.
        EXPECT_TRUE(Active("LevelsData/Level" + std::to_string(level) + "/Road"));
    }
}

}  // namespace
}  // namespace hw
