#include "app/Game.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ads/AdsTypes.h"
#include "app/BootError.h"
#include "app/GameSettings.h"
#include "app/SaveNotices.h"
#include "cameras/CameraTypes.h"
#include "frontend/FrontendTypes.h"
#include "frontend/SettingsPanel.h"
#include "gameplay/GameplayTypes.h"
#include "platform/core/ConfigFileStore.h"
#include "platform/core/LoadContext.h"
#include "platform/core/LogRotation.h"
#include "platform/core/RoutedPrefsStore.h"
#include "platform/core/SaveLocation.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SqlitePrefsStore.h"
#include "platform/input/ControlMap.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsCheck.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/PlatformTypes.h"
#include "platform/runtime/RuntimeEngine.h"
#include "widgets/WidgetTypes.h"
#include "world/WorldTypes.h"

namespace hw {

namespace fs = std::filesystem;

Game::Game(AppOptions options) : opts(std::move(options)) {}

Game::~Game() { Shutdown(); }

std::string Game::SettingsPath() const {
    if (opts.settingsFile) return *opts.settingsFile;
    return (fs::path(opts.assetsDir) / "settings.json").string();
}

std::string Game::PlayerSettingsPath() const {
    // A --data-dir keeps everything of that run together, the settings under DIR/config.
    std::optional<std::string> dir;
    if (opts.dataDir) dir = (fs::path(*opts.dataDir) / "config").string();
    return (ConfigDirectory(dir) / "settings.json").string();
}

std::set<std::string, std::less<>> Game::PlayerSettingsKeys() {
    return {SettingsPanel::WidthKey,
            SettingsPanel::HeightKey,
            SettingsPanel::FullscreenKey,
            SettingsPanel::VsyncKey,
            SettingsPanel::MusicVolumeKey,
            SettingsPanel::EffectsVolumeKey,
            SettingsPanel::PauseOnFocusLossKey,
            ControlMap::PrefsKey};
}

std::string Game::SavePath() const { return PrefsFile(SaveDirectory(opts.dataDir)).string(); }

std::string Game::LogPath() const {
    // A --data-dir keeps everything of that run together (tests wipe it per run).
    std::optional<std::string> dir;
    if (opts.dataDir) dir = (fs::path(*opts.dataDir) / "log").string();
    return (LogDirectory(dir) / "haulway.log").string();
}

void Game::Boot() {
    if (IsRunning()) return;
    logLines.SetVerbose(opts.verbose);
    {
        std::error_code ec;
        fs::path logFile = LogPath();
        fs::create_directories(logFile.parent_path(), ec);
        // Each start its own log; the last few starts' logs are kept beside it.
        std::string rotated = ec ? std::string() : LogRotation::Rotate(logFile, LogRotation::Kept);
        // Without a log file the game still runs; the lines still reach --verbose and tests.
        if (ec || !logLines.OpenFile(logFile.string())) logLines.Warn("cannot write the log file " + logFile.string());
        if (!rotated.empty()) logLines.Warn(rotated);
    }
    logLines.Info(std::string("haulway ") + HAULWAY_VERSION + " starting");
    if (!opts.assetsSource.empty()) logLines.Info("assets: " + opts.assetsDir + " (" + opts.assetsSource + ")");
    try {
        StartEngine();
    } catch (const BootError& err) {
        logLines.Error(std::string("the game cannot start: ") + err.what());
        throw;
    }
}

void Game::StartEngine() {
    if (!fs::is_directory(opts.assetsDir))
        throw BootError("asset folder " + opts.assetsDir + ": not found (--assets DIR names another)");
    // Settings first: a broken file stops the boot before the save is even opened.
    settingsProblems.clear();
    Settings settings = GameSettings::Read(SettingsPath(), logLines, &settingsProblems);

    auto store = SqlitePrefsStore::Open(SavePath(), logLines);
    if (!store->FolderProblem().empty() && opts.headless)
        throw BootError(store->FolderProblem() + "; nothing would be saved (--data-dir DIR names another folder)");
    savedStore = store.get();
    // The player's settings in their own file beside the other configuration; an older save's
    // settings move over once.
    auto routed = std::make_unique<RoutedPrefsStore>(
        std::move(store), std::make_unique<ConfigFileStore>(PlayerSettingsPath(), logLines), PlayerSettingsKeys());
    routed->MoveSettingsOver(logLines);
    prefsStore = std::move(routed);
    saveNotices = std::make_unique<SaveNotices>(*savedStore);
    auto e = std::make_unique<RuntimeEngine>(logLines, *prefsStore);
    e->AddFrameService(saveNotices.get());
    e->config = settings;
    e->strictCalls = strictCalls;
    e->system.applicationId = settings.applicationId;
    e->system.launchBrowser = !opts.headless;
    e->time.fixedDeltaTime = static_cast<float>(1.0 / settings.fixedStepHz);
    e->assets.root = opts.assetsDir;
    // Shown to the player in the settings panel.
    e->system.display.savePath = SavePath();
    e->system.display.logPath = LogPath();
    e->system.display.settingsPath = PlayerSettingsPath();
    // The saved window, volume and focus settings apply from the start.
    SettingsPanel::LoadSaved(*e);

    try {
        // The physics world exists before any scene, so bodies join it as they wake.
        e->SetPhysics(std::make_unique<PhysicsWorld>(*e));
        RegisterTypes(*e);
        ReadAssets(*e);
        e->scenes().SetTable(
            {{"Splash", "scenes/splash.json"}, {"MainMenu", "scenes/menu.json"}, {"GamePlay", "scenes/gameplay.json"}});
        e->scenes().LoadNow(0);
    } catch (const SceneLoadError& err) {
        e.reset();
        saveNotices.reset();
        savedStore = nullptr;
        prefsStore->Flush();
        prefsStore.reset();
        throw BootError(err.what());
    } catch (const std::exception& err) {
        // A type registered twice and the like: a programming error, but still no crash.
        e.reset();
        saveNotices.reset();
        savedStore = nullptr;
        prefsStore->Flush();
        prefsStore.reset();
        throw BootError(std::string("cannot start the game: ") + err.what());
    }
    engineInstance = std::move(e);
}

void Game::RegisterTypes(Engine& e) {
    // The engine's own kinds first: game components build on the widgets' registered fields.
    RegisterPlatformTypes(e.types, e.assets);
    RegisterPhysicsTypes(e.types);
    RegisterGameplayTypes(e.types);
    RegisterWorldTypes(e.types);
    RegisterCameraTypes(e.types);
    RegisterFrontendTypes(e.types);
    RegisterWidgetTypes(e.types);
    RegisterAdsTypes(e.types);
    if (extraTypes) extraTypes(e.types);
}

void Game::ReadAssets(Engine& e) {
    const fs::path root = opts.assetsDir;

    const fs::path assetFile = root / "assets.json";
    if (fs::exists(assetFile)) {
        nlohmann::json doc = ReadJsonFile(assetFile.string());
        LoadContext ctx(e.types, e.assets);
        ctx.file = assetFile.string();
        e.assets.ReadAssetFile(doc, ctx);
    }

    // Templates in name order, so a run never depends on the order of the folder listing.
    const fs::path templateDir = root / "templates";
    std::vector<fs::path> templates;
    if (fs::is_directory(templateDir))
        for (const auto& entry : fs::directory_iterator(templateDir))
            if (entry.is_regular_file() && entry.path().extension() == ".json") templates.push_back(entry.path());
    std::sort(templates.begin(), templates.end());
    SceneLoader loader(e.types, e.assets);
    std::vector<std::string> standIns;
    loader.warnings = &standIns;
    for (const auto& file : templates) {
        standIns.clear();
        std::unique_ptr<SceneObject> proto = loader.LoadTemplate(file.string());
        for (const std::string& w : standIns) e.log.Warn("template " + file.stem().string() + ": " + w);
        // A truck that could not drive as one is refused here, before any level uses it.
        auto problems = PhysicsCheck::ValidateVehicle(*proto);
        if (!problems.empty()) {
            std::string all;
            for (const auto& p : problems) all += (all.empty() ? "" : "; ") + p;
            throw SceneLoadError(file.string() + ": truck template " + proto->name + ": " + all);
        }
        e.assets.AddTemplate(file.stem().string(), std::move(proto));
    }
}

void Game::Shutdown() {
    if (!engineInstance) return;
    logLines.Info("game shutting down");
    // Objects may still write progress while they are destroyed, so the engine goes first;
    // then the class-wide state goes back to what a new process starts with.
    auto resets = engineInstance->types.TakeRestartResets();
    engineInstance.reset();
    for (auto& reset : resets) reset();
    saveNotices.reset();
    prefsStore->Flush();
    savedStore = nullptr;
    prefsStore.reset();
}

void Game::Restart() {
    Shutdown();
    Boot();
}

void Game::Frame() { engineInstance->Frame(FrameSeconds); }

void Game::Frame(float seconds) { engineInstance->Frame(seconds); }

long Game::RunUntilQuit(long maxFrames) {
    long frames = 0;
    while (frames < maxFrames && !engineInstance->system.QuitRequested()) {
        Frame();
        ++frames;
    }
    return frames;
}

}  // namespace hw
