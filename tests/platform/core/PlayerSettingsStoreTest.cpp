// The player's settings file and the store that routes the settings keys to it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/core/ConfigFileStore.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/core/PrefsTestSupport.h"
#include "platform/core/RoutedPrefsStore.h"

namespace hw::test {
namespace {

// Gives each test an empty folder and a log whose lines can be read back. The stores are locals of
// the tests, so they end before dir and log do; that matters because a store may still write its
// file as it ends.
class PlayerSettingsTest : public ::testing::Test {
protected:
    PlayerSettingsTest() { log.SetCapture(true); }
    // The config folder does not exist at first; the store creates it when it writes.
    std::string Path() const { return dir.File("config/settings.json"); }
    std::string Text(const std::string& path) const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts lines, not occurrences: each comparison adds 0 or 1, however often the part stands in
    // a line.
    int Warnings(const std::string& part) const {
        int n = 0;
        for (const auto& line : log.Captured()) n += line.find(part) != std::string::npos;
        return n;
    }
    TempDir dir;
    Log log;
};

TEST_F(PlayerSettingsTest, WrittenAsReadableJsonAndReadBack) {
    {
        ConfigFileStore store(Path(), log);
        store.EndFrame();
        EXPECT_FALSE(std::filesystem::exists(Path())) << "nothing changed, nothing written";
        store.SetInt("DisplayWidth", 1600);
        store.SetString("ControlMap", "steer-left=A");
        // A change counts as unsaved from the moment it is set until it has reached the file.
        EXPECT_FALSE(store.saved());
        store.Flush();
        EXPECT_TRUE(store.saved());
    }
    nlohmann::json doc = nlohmann::json::parse(Text(Path()));
    EXPECT_EQ(doc["DisplayWidth"], 1600);
    EXPECT_EQ(doc["ControlMap"], "steer-left=A");
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(Path() + ".tmp"));

    ConfigFileStore again(Path(), log);
    EXPECT_EQ(again.GetInt("DisplayWidth"), 1600);
    EXPECT_EQ(again.GetString("ControlMap"), "steer-left=A");
    again.SetInt("DisplayWidth", 1600);
    EXPECT_TRUE(again.saved()) << "setting the same value is no change";
}

// A settings file the game cannot use: the defaults apply, the file is kept aside, one warning.
TEST_F(PlayerSettingsTest, AnUnreadableFileGivesTheDefaultsAndIsKeptAside) {
    struct Case {
        const char* what;
        std::string content;  // "<dir>": a folder instead of a file
    };
    // The large one is well-formed JSON, MaxFileBytes letters plus the 9 characters around them,
    // so its size is the only reason to refuse it.
    const Case cases[] = {
        {"garbage", "width=1600"},
        {"not an object", "[1, 2, 3]"},
        {"too large", "{\"a\": \"" + std::string(ConfigFileStore::MaxFileBytes, 'x') + "\"}"},
        {"a folder", "<dir>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the last case's .bad as well; otherwise the check for it below could pass on
        // an old one.
        std::filesystem::remove_all(dir.File("config"));
        std::filesystem::create_directories(dir.File("config"));
        if (c.content == "<dir>")
            std::filesystem::create_directories(Path());
        else
            std::ofstream(Path()) << c.content;
        log.ClearCaptured();
        // The file is read, judged and set aside in the constructor, so the checks can follow at
        // once.
        ConfigFileStore store(Path(), log);
        EXPECT_EQ(store.All().size(), 0u);
        EXPECT_EQ(Warnings("cannot be read"), 1);
        EXPECT_TRUE(std::filesystem::exists(Path() + ".bad"));
        store.SetInt("MusicVolume", 40);
        store.Flush();
        EXPECT_TRUE(store.saved()) << "a fresh file takes its place";
    }
}

// A frame's changes are written by the store's own thread, with nobody waiting for them, and
// changes handed over in quick succession end in the file as the last of them.
TEST_F(PlayerSettingsTest, FramesHandTheFileOverAndItIsWrittenWithoutWaiting) {
    ConfigFileStore store(Path(), log);
    for (int volume = 1; volume <= 50; ++volume) {  // a slider dragged, one step a frame
        store.SetInt("MusicVolume", volume);
        store.EndFrame();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls and does not call Flush, because Flush would wait for the write and hide whether it
    // happens by itself. The deadline turns a write that never comes into a failure instead of a
    // hang.
    while (!store.saved() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(store.saved());
    EXPECT_EQ(nlohmann::json::parse(Text(Path()))["MusicVolume"], 50);
    EXPECT_FALSE(std::filesystem::exists(Path() + ".tmp"));
}

// There is no Flush here: the block ends right after the hand-over, so the store's destructor has
// to see the write through.
TEST_F(PlayerSettingsTest, TheStoresEndWritesWhatAFrameHandedOver) {
    {
        ConfigFileStore store(Path(), log);
        store.SetString("ControlMap", "steer-left=Q");
        store.EndFrame();
    }
    EXPECT_EQ(nlohmann::json::parse(Text(Path()))["ControlMap"], "steer-left=Q");
}

TEST_F(PlayerSettingsTest, AFailedWriteIsSaidOnceAndRetried) {
    // A plain file named config keeps the folder from being created, so every write fails until it
    // is removed.
    std::ofstream(dir.File("config")) << "a file where the folder should be";
    ConfigFileStore store(Path(), log);
    store.SetInt("MusicVolume", 40);
    // Three failed tries, yet a single warning is expected below: the log reports the change of
    // state, not each try.
    for (int i = 0; i < 3; ++i) {
        store.EndFrame();
        store.Flush();
    }
    EXPECT_FALSE(store.saved());
    EXPECT_EQ(store.GetInt("MusicVolume"), 40) << "still in play for this run";
    EXPECT_EQ(Warnings("settings not saved"), 1);
    std::filesystem::remove(dir.File("config"));
    // Nothing was set again, so the value kept from the failed tries is what gets written.
    store.Flush();
    EXPECT_TRUE(store.saved());
    EXPECT_EQ(Warnings("settings saved again"), 1);
    EXPECT_EQ(nlohmann::json::parse(Text(Path()))["MusicVolume"], 40);
}

class RoutedStoreTest : public PlayerSettingsTest {
protected:
    // The plain pointer is taken before the store is moved away, and stays good for as long as the
    // returned store lives, which owns it from then on. The two names in the set are the keys that
    // go to the settings file; any other key belongs to the save.
    std::unique_ptr<RoutedPrefsStore> Make(std::unique_ptr<MemoryPrefsStore> save) {
        saveStore = save.get();
        return std::make_unique<RoutedPrefsStore>(std::move(save), std::make_unique<ConfigFileStore>(Path(), log),
                                                  std::set<std::string, std::less<>>{"MusicVolume", "ControlMap"});
    }
    MemoryPrefsStore* saveStore = nullptr;
};

TEST_F(RoutedStoreTest, SettingsGoToTheirFileAndProgressToTheSave) {
    auto store = Make(std::make_unique<MemoryPrefsStore>());
    store->SetInt("MusicVolume", 30);
    store->SetString("ControlMap", "x");
    store->SetInt("levels", 7);
    store->EndFrame();
    store->Flush();  // the file is written on a thread of its own: wait for it
    EXPECT_FALSE(saveStore->HasKey("MusicVolume"));
    EXPECT_EQ(saveStore->GetInt("levels"), 7);
    nlohmann::json doc = nlohmann::json::parse(Text(Path()));
    // Two settings and no "levels": progress does not leak into the settings file.
    EXPECT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc["MusicVolume"], 30);
    EXPECT_EQ(store->GetInt("MusicVolume"), 30);
    // All puts both stores together: two settings and one piece of progress.
    EXPECT_EQ(store->All().size(), 3u);
    store->DeleteKey("MusicVolume");
    EXPECT_FALSE(store->HasKey("MusicVolume"));
}

// A save from before settings had a file of their own: they move over once, types kept, and a
// value already in the file is never overwritten by the save's older one.
TEST_F(RoutedStoreTest, AnOlderSavesSettingsMoveOverOnce) {
    {
        // Ends with its block, so the file is complete before the routed store opens the same
        // path.
        ConfigFileStore existing(Path(), log);
        existing.SetString("ControlMap", "new");
        existing.Flush();
    }
    auto save = std::make_unique<MemoryPrefsStore>();
    save->SetInt("MusicVolume", 55);
    save->SetString("ControlMap", "old");
    save->SetInt("levels", 12);
    auto store = Make(std::move(save));
    // One, not two: MusicVolume moves, while ControlMap already has a value in the file and keeps
    // it.
    EXPECT_EQ(store->MoveSettingsOver(log), 1);
    EXPECT_FALSE(saveStore->HasKey("MusicVolume"));
    EXPECT_EQ(saveStore->GetInt("levels"), 12) << "progress stays in the save";
    EXPECT_EQ(store->GetInt("MusicVolume"), 55);
    EXPECT_EQ(store->GetString("ControlMap"), "new");
    // Read without a Flush in between: a setting is in the file by the time the move returns, so
    // taking it out of the save loses nothing.
    EXPECT_EQ(nlohmann::json::parse(Text(Path()))["MusicVolume"], 55);
    EXPECT_EQ(store->MoveSettingsOver(log), 0) << "once";
}

// The order under test is to write first and delete after: when the file cannot be written, the
// save keeps its key and the count of moved settings is 0.
TEST_F(RoutedStoreTest, SettingsThatCannotMoveStayInTheSave) {
    std::ofstream(dir.File("config")) << "a file where the folder should be";
    auto save = std::make_unique<MemoryPrefsStore>();
    save->SetInt("MusicVolume", 55);
    auto store = Make(std::move(save));
    EXPECT_EQ(store->MoveSettingsOver(log), 0);
    EXPECT_TRUE(saveStore->HasKey("MusicVolume")) << "nothing lost";
    EXPECT_EQ(store->GetInt("MusicVolume"), 55);
    EXPECT_EQ(Warnings("could not move"), 1);
}

}  // namespace
}  // namespace hw::test
