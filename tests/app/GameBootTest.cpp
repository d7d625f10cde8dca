/*
 * Tests how the game starts, stops and starts again: reading the settings, booting on a small set
 * of asset files, keeping the save, and running as a whole program. The settings tests work on
 * JSON text derived from one good document, while the boot tests share a fixture with an asset
 * folder, a data folder and a game object. The line drawn throughout is between faults that only
 * cost a default and a warning, and faults that stop the boot with a BootError naming the culprit.
 * The save must survive failed boots, restarts and shutdowns.
 */
#include <gtest/gtest.h>

#include "frontend/SelectLevel.h"
#include "frontend/StoreManager.h"
#include "platform/system/SystemServices.h"
#include "world/StartTrigger.h"

#include "app/BootError.h"
#include "app/GameSettings.h"
#include "app/App.h"
#include "AppTestSupport.h"
#include "platform/core/SqlitePrefsStore.h"

namespace hw::test {
namespace {

// The settings file with `key` replaced by `value` (raw JSON), or removed when value is null.
std::string SettingsWith(const std::string& key, const char* value) {
    // A null pointer and the text "null" differ here: the pointer removes the key, while the text
    // leaves the key in place with a JSON null as its value.
    auto doc = nlohmann::json::parse(GoodSettings());
    if (value)
        doc[key] = nlohmann::json::parse(value);
    else
        doc.erase(key);
    return doc.dump();
}

// Every key at fault is one warning naming the file, the key and what is allowed; that key
// alone keeps its default, every other key keeps its value, and the game still starts.
TEST(GameSettingsTest, AKeyAtFaultKeepsItsDefaultAndIsNamed) {
    // One row is one edit of the good settings. The message is only a part of the expected line,
    // so a row can pin the wording that matters to it and leave the rest.
    struct Case {
        const char* key;
        const char* value;  // nullptr: key left out
        const char* message;
    };
    // The numeric rows sit on both sides of the allowed range: 29.5 falls just under the lower
    // bound of 30 and 5000 lies above the upper bound of 1000.
    const Case cases[] = {
        // Missing keys.
        {"applicationId", nullptr, "key 'applicationId' is missing; the store page cannot be opened"},
        {"developerPageUrl", nullptr, "key 'developerPageUrl' is missing; the more-games button opens nothing"},
        // Wrong types.
        {"applicationId", "42", "key 'applicationId': expected a string, got 42"},
        {"privacyPolicyUrl", "null", "key 'privacyPolicyUrl': expected a string, got null"},
        {"fixedStepHz", "\"fast\"", "key 'fixedStepHz': expected a number from 30 to 1000, got \"fast\"; using 120"},
        {"adNetworks", "[]", "key 'adNetworks': expected an object; every ad fills as by default"},
        // Bad values.
        {"applicationId", "\"\"", "key 'applicationId': must not be empty"},
        {"storeBaseUrl", "\"store.example.com\"", "key 'storeBaseUrl': expected an http:// or https:// address"},
        {"storeBaseUrl", "\"ftp://store.example.com\"", "got \"ftp://store.example.com\"; the store page cannot"},
        {"fixedStepHz", "5000", "key 'fixedStepHz': expected a number from 30 to 1000, got 5000; using 120"},
        {"fixedStepHz", "29.5", "got 29.5; using 120"},
        {"adNetworks", R"({"main": {"fill": "lots"}})", "adNetworks.main.fill"},
    };
    ScratchDir dir;
    Log quiet;
    // The undamaged settings serve as the yardstick for the keys a row leaves alone.
    const Settings good = GameSettings::Check(nlohmann::json::parse(GoodSettings()), "good.json", quiet);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "(left out)"));
        Log log;
        log.SetCapture(true);
        std::vector<std::string> problems;
        const std::string path = dir.Write("settings.json", SettingsWith(c.key, c.value));
        const Settings s = GameSettings::Read(path, log, &problems);
        // Exactly one problem is required, so a fault in one key must not set off warnings about
        // others. The assertion also guards the indexing of problems[0] below.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("settings file " + path + ": "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
        EXPECT_TRUE(log.Contains(problems[0]));  // the same line in the log

        // The key at fault holds its default, in the struct and in the document scripts read.
        const std::string key = c.key;
        const Settings defaults;
        // Compares one field through a pointer to member, with the default if its key is the one
        // at fault and with the good value otherwise. In the row that sets applicationId to 42,
        // that field must equal the default and the other four must equal the good file's values.
        auto same = [&](const char* k, auto Settings::*field) {
            EXPECT_EQ(s.*field, key == k ? defaults.*field : good.*field) << k;
        };
        same("applicationId", &Settings::applicationId);
        same("storeBaseUrl", &Settings::storeBaseUrl);
        same("developerPageUrl", &Settings::developerPageUrl);
        same("privacyPolicyUrl", &Settings::privacyPolicyUrl);
        same("fixedStepHz", &Settings::fixedStepHz);
        // The document is repaired differently by kind: a bad step rate is replaced by the default
        // number, and a bad adNetworks becomes an empty object.
        if (key == "fixedStepHz") EXPECT_EQ(s.document["fixedStepHz"], Settings::DefaultFixedStepHz);
        if (key == "adNetworks") EXPECT_EQ(s.document["adNetworks"], nlohmann::json::object());
        // A bad string key is taken out of the document altogether. Rows that left the key out are
        // skipped, since it was not there to remove.
        if (c.value && key != "fixedStepHz" && key != "adNetworks") EXPECT_FALSE(s.document.contains(key));
    }
}

// Text that does not parse, a top level that is not an object, and an absent file leave no
// settings to fall back from, so Read must throw instead of warning.
TEST(GameSettingsTest, AFileThatIsNoObjectOfSettingsStopsTheBoot) {
    ScratchDir dir;
    Log log;
    std::string broken = dir.Write("settings.json", R"({ "applicationId": "x", )");
    std::string list = dir.Write("list.json", R"(["applicationId", "x"])");
    // The file absent.json is deliberately not written; only its path is formed. The path must
    // appear in each message so that the player can tell which file to mend.
    for (const std::string& path : {broken, list, dir.File("absent.json")}) {
        try {
            GameSettings::Read(path, log);
            // Reached only if Read returned normally, so a missing exception is a failure and not
            // a silent pass.
            ADD_FAILURE() << "accepted " << path;
        } catch (const BootError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(GameSettingsTest, AGoodFileIsReadWholeAndKeepsKeysForOtherReaders) {
    Log log;
    std::vector<std::string> problems;
    auto doc = nlohmann::json::parse(GoodSettings());
    // Leaving out this key must add nothing to the problems, unlike a missing applicationId, which
    // is reported.
    doc.erase("fixedStepHz");  // optional: the default without a word
    doc["ads"] = {{"bannerId", "unit-7"}};
    const Settings s = GameSettings::Check(doc, "s.json", log, &problems);
    // The streamed front() is evaluated only when the expectation fails, and then the list has an
    // entry, so it is not called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(s.applicationId, "com.haulway.test");
    EXPECT_EQ(s.storeBaseUrl, "https://store.example.com");
    EXPECT_EQ(s.developerPageUrl, "https://store.example.com/dev");
    EXPECT_EQ(s.privacyPolicyUrl, "https://example.com/privacy");
    EXPECT_EQ(s.fixedStepHz, Settings::DefaultFixedStepHz);
    // The default must reach the document as well as the struct, because other readers look the
    // value up there.
    EXPECT_EQ(s.document["fixedStepHz"], Settings::DefaultFixedStepHz);
    EXPECT_EQ(s.document["ads"]["bannerId"], "unit-7");  // the ad manager's own block, as written
}

using GameBootTest = AppFixture;

// Checks the state a boot leaves behind before any frame runs: settings copied into the engine,
// scene zero active, the scene table in order, templates loaded, physics created and the save file
// on disk.
TEST_F(GameBootTest, BootAppliesSettingsAndLoadsSceneZero) {
    assets.Write("templates/Crate.json", R"({ "name": "Crate", "components": [ { "type": "Marker", "value": 3 } ] })");
    Boot();
    EXPECT_EQ(engine().system.applicationId, "com.haulway.test");
    // A step of 1/100 second differs from the default rate of 120 Hz, so this passes only if the
    // configured rate reached the engine.
    EXPECT_FLOAT_EQ(engine().time.fixedDeltaTime, 1.0f / 100.0f);
    EXPECT_FALSE(engine().system.launchBrowser);  // headless only records links
    ASSERT_NE(engine().scenes().ActiveScene(), nullptr);
    EXPECT_EQ(engine().scenes().ActiveScene()->name, "Splash");
    ASSERT_EQ(engine().scenes().Table().size(), 3u);
    EXPECT_EQ(engine().scenes().Table()[1].name, "MainMenu");
    EXPECT_EQ(engine().scenes().Table()[2].name, "GamePlay");
    ASSERT_NE(engine().assets.FindTemplate("Crate"), nullptr);
    EXPECT_NE(engine().physics(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(game->SavePath()));
    // A match of rfind at position 0 means "starts with": the save and the log must both lie
    // inside the data folder given to the game.
    EXPECT_EQ(game->SavePath().rfind(data.path, 0), 0u);
    EXPECT_EQ(game->LogPath().rfind(data.path, 0), 0u);
}

// A broken file at boot stops with a message naming the file, the object and the key, and the
// save the player already has stays as it was.
TEST_F(GameBootTest, BrokenBootFilesStopTheBootAndKeepTheSave) {
    {
        // Puts a save with 900 in the data folder first. The shutdown writes it out, so the failed
        // boots below have something they could damage.
        Boot();
        engine().prefs.SetInt("TotalCash", 900);
        game->Shutdown();
    }
    // All parts listed in a row must occur in the one message of the exception. The truck row
    // therefore also shows that two faults of one truck, its zero mass and the zero grip of the
    // third wheel at index 2, are reported together.
    struct Case {
        const char* file;
        const char* text;
        std::vector<const char*> message;
    };
    const Case cases[] = {
        {"scenes/splash.json",
         R"({ "scene": "Splash", "objects": [ { "name": "Canvas", "children": [ { "name": "PlayButton",
              "components": [ { "type": "Marker", "valu": 3 } ] } ] } ] })",
         {"splash.json", "Canvas/PlayButton", "valu"}},
        {"scenes/splash.json", R"({ "scene": "Splash", "objects": [ )", {"splash.json"}},
        {"scenes/splash.json",
         R"({ "scene": "Splash", "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })",
         {"splash.json", "Nope"}},
        {"templates/Crate.json",
         R"({ "name": "Crate", "components": [ { "type": "Marker", "value": "x" } ] })",
         {"Crate.json", "value"}},
        {"templates/Truck.json",
         R"({ "name": "Truck", "tag": "Player", "components": [ { "type": "Rigidbody", "mass": 0 },
              { "type": "BoxCollider", "size": [2, 1, 6] },
              { "type": "VehicleController", "wheels": [ { "object": "FL", "steer": true }, { "object": "FR", "steer": true },
                                                          { "object": "RL", "grip": 0 }, { "object": "RR" } ] } ],
              "children": [ { "name": "FL", "position": [-1, 0, 2] }, { "name": "FR", "position": [1, 0, 2] },
                            { "name": "RL", "position": [-1, 0, -2] }, { "name": "RR", "position": [1, 0, -2] } ] })",
         {"Truck.json", "truck template Truck", "Rigidbody.mass is 0", "wheels[2].grip is 0"}},
        {"assets.json", R"({ "textures": { "sky": { "pattern": 4 } } })", {"assets.json", "sky", "pattern"}},
        {"assets.json", R"({ "sounds": [ )", {"assets.json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Puts the good files back before breaking one, so that the fault of the previous row
        // cannot cause this row's failure. Removing a folder or file that does not exist is no
        // error here.
        assets.Write("scenes/splash.json", SplashScene());
        std::filesystem::remove_all(assets.File("templates"));
        std::filesystem::remove(assets.File("assets.json"));
        assets.Write(c.file, c.text);
        // A fresh game object for each row keeps a half-finished boot from affecting the next one.
        auto g = MakeGame();
        try {
            g->Boot();
            ADD_FAILURE() << "booted";
        } catch (const BootError& e) {
            for (const char* part : c.message)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        // A failed boot must not leave the game looking as if it ran.
        EXPECT_FALSE(g->IsRunning());
    }
    assets.Write("scenes/splash.json", SplashScene());
    std::filesystem::remove_all(assets.File("templates"));
    std::filesystem::remove(assets.File("assets.json"));
    // With the files mended, the same data folder must boot again and still hold the 900 written
    // at the start.
    Boot();
    EXPECT_EQ(engine().prefs.GetInt("TotalCash"), 900);
}

TEST_F(GameBootTest, ShutdownFlushesTheSaveAndRestartReadsItBack) {
    Boot();
    engine().prefs.SetInt("levels", 4);  // not yet committed: no frame has ended
    engine().prefs.SetString("SelectedPlayer", "truck2");
    // Restart has to flush pending values before it reads the save again, or the two set just
    // above would be lost.
    game->Restart();
    EXPECT_EQ(engine().prefs.GetInt("levels"), 4);
    EXPECT_EQ(engine().prefs.GetString("SelectedPlayer"), "truck2");
    game->Shutdown();
    // Another program reading the file sees the same.
    Log log;
    // Opened after Shutdown and through a separate store, so the value must come from the file and
    // not from the engine's memory.
    auto store = SqlitePrefsStore::Open(game->SavePath(), log);
    EXPECT_EQ(store->GetInt("levels"), 4);
}

// A restart begins like a new process: class-wide state of the game is put back.
TEST_F(GameBootTest, RestartForgetsClassWideState) {
    // Dirties three static members directly, without playing the game. They outlive a game object,
    // so only an explicit reset during Restart can bring them back to null, 0 and false.
    Boot();
    SelectLevel::instance = std::make_shared<SelectLevel>();
    SelectLevel::instance->CurrentLevel = 7;
    StoreManager::truckcolor = 3;
    StartTrigger::isActive = true;
    game->Restart();
    EXPECT_EQ(SelectLevel::instance, nullptr);
    EXPECT_EQ(StoreManager::truckcolor, 0);
    EXPECT_FALSE(StartTrigger::isActive);
}

// The argument is a cap on frames, which keeps the test finite if the quit does not happen. The
// return value is the number of frames run: 5 on the first call, then 0 because the game has
// already quit.
TEST_F(GameBootTest, OpenEndedRunStopsWhenTheGameQuits) {
    Boot();
    Hub::instance->quitAfter = 5;
    EXPECT_EQ(game->RunUntilQuit(1000), 5);
    EXPECT_EQ(game->RunUntilQuit(1000), 0);
}

// The whole program: boot on the fixture, a few frames or a script, then the exit status.
TEST_F(GameBootTest, ProgramRunsFramesAndScriptsAndReportsBootErrors) {
    auto run = [&](std::vector<std::string> args) {
        // The fixture's flags go in front, so a flag passed by a run comes later. The
        // missing-folder run below relies on this: its second --assets has to win over the first.
        args.insert(args.begin(), {"--headless", "--assets", assets.path, "--data-dir", data.path});
        AppRun r = RunWith(std::move(args));
        return std::tuple{r.status, r.out, r.err};
    };
    // The program's own registry has no fixture types: a scene without them.
    assets.Write("scenes/splash.json", R"({ "scene": "Splash", "objects": [ { "name": "Logo" } ] })");

    auto [framesStatus, framesOut, framesErr] = run({"--frames", "3"});
    EXPECT_EQ(framesStatus, 0) << framesErr;

    // Besides passing its own expectation, this script stores Seen in the shared data folder for
    // the next run to find.
    std::string script = assets.Write("ok.hws", "frames 2\nexpect Time.frameCount == 2\npref set Seen 1\n");
    auto [okStatus, okOut, okErr] = run({"--script", script});
    EXPECT_EQ(okStatus, 0) << okErr;

    std::string check = assets.Write("check.hws", "expect pref Seen == 1\nexpect Time.frameCount == 99\n");
    auto [failStatus, failOut, failErr] = run({"--script", check});
    EXPECT_EQ(failStatus, 1);
    EXPECT_NE(failErr.find("check.hws:2"), std::string::npos) << failErr;

    // A script that cannot be opened gives the same exit status as a failed expectation; only the
    // error text tells them apart.
    auto [noScript, o1, missingErr] = run({"--script", assets.File("none.hws")});
    EXPECT_EQ(noScript, 1);
    EXPECT_NE(missingErr.find("none.hws"), std::string::npos);

    auto [noAssets, o3, noAssetsErr] = run({"--assets", assets.File("missing"), "--frames", "1"});
    EXPECT_EQ(noAssets, 1);
    EXPECT_NE(noAssetsErr.find("asset folder " + assets.File("missing")), std::string::npos) << noAssetsErr;

    // A setting at fault is named on the way in; the game starts on its default.
    std::string settings = assets.Write("bad.json", SettingsWith("fixedStepHz", "0"));
    // A step rate of 0 would be useless, yet the status stays 0: the value is reported and
    // replaced by the default, and the frame still runs.
    auto [badStatus, o2, badErr] = run({"--settings", settings, "--frames", "1"});
    EXPECT_EQ(badStatus, 0) << badErr;
    EXPECT_NE(
        badErr.find("settings file " + settings + ": key 'fixedStepHz': expected a number from 30 to 1000, got 0"),
        std::string::npos)
        << badErr;
}

}  // namespace
}  // namespace hw::test
