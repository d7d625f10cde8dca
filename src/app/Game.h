#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"

namespace hw {

class TypeRegistry;
class SqlitePrefsStore;
class SaveNotices;

// The running game: the log, the save and the engine with the three scenes. Boot reads the
// settings, opens the save, registers every type, reads the assets and templates and loads
// scene 0; Shutdown flushes the save and destroys everything. The log outlives restarts so a
// script can look back over every line since it began.
class Game {
public:
    // Seconds of one headless frame: fixed, so runs are deterministic.
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    explicit Game(AppOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Registers extra component types after the game's own (test fixtures).
    std::function<void(TypeRegistry&)> extraTypes;
    // Keeps every log line in memory (scenario scripts read them).
    void CaptureLog(bool on) { logLines.SetCapture(on); }
    // Applied to every new engine (scripts want wrong call names to fail loudly).
    bool strictCalls = false;

    // Starts the game on scene 0. Throws BootError naming the file and key at fault; a failed
    // boot leaves nothing running and the save untouched. A save folder that cannot be used
    // stops a headless boot too (nothing it does would be kept); the window plays on unsaved.
    void Boot();
    // Ends the game as a quit does: every object destroyed, the save flushed and closed.
    void Shutdown();
    // Shutdown, then Boot on the same save and settings.
    void Restart();

    bool IsRunning() const { return engineInstance != nullptr; }
    // One frame of FrameSeconds.
    void Frame();
    // One frame of `seconds` of real time (the window's measured frame time).
    void Frame(float seconds);
    // Runs frames until the game asks to quit or `maxFrames` have run; returns how many ran.
    long RunUntilQuit(long maxFrames);

    Engine& engine() const { return *engineInstance; }
    PrefsStore& prefs() const { return *prefsStore; }
    Log& log() { return logLines; }
    const AppOptions& options() const { return opts; }

    // Where the game's configuration, the player's settings, the save and the log are read and written.
    std::string SettingsPath() const;
    std::string PlayerSettingsPath() const;
    std::string SavePath() const;
    std::string LogPath() const;
    // What the last boot found wrong in the settings file, one line per key (each also logged).
    const std::vector<std::string>& SettingsProblems() const { return settingsProblems; }
    // The keys the player's settings file holds (the window, volumes, pause on focus loss, controls).
    static std::set<std::string, std::less<>> PlayerSettingsKeys();

private:
    void StartEngine();
    void RegisterTypes(Engine& e);
    void ReadAssets(Engine& e);

    AppOptions opts;
    Log logLines;
    std::unique_ptr<PrefsStore> prefsStore;
    SqlitePrefsStore* savedStore = nullptr;    // prefsStore, as the store it is
    std::unique_ptr<SaveNotices> saveNotices;  // what the player is told about the save
    std::vector<std::string> settingsProblems;
    std::unique_ptr<Engine> engineInstance;  // declared after the store: it is destroyed first
};

}  // namespace hw
