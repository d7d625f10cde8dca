#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneCache.h"

namespace hw {

class Engine;

// Progress of a scene load started with LoadSceneAsync; done once the scene is in place.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

// The scene table (index and name) and scene changes. A load requested during a frame takes
// effect at the start of the next frame; an asynchronous one of a scene not yet built builds
// it that frame and takes effect the frame after, so its progress is the work really done.
// Each scene file is read and parsed once (SceneCache); every load builds from what was parsed.
class SceneManager {
public:
    explicit SceneManager(Engine& engine);

    struct Entry {
        std::string name;
        std::string file;  // relative to the asset root
    };
    void SetTable(std::vector<Entry> table) { entries = std::move(table); }
    const std::vector<Entry>& Table() const { return entries; }
    int IndexOf(std::string_view name) const;

    // Requests a load; false (with a log line) when the scene is not in the table.
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    Scene* ActiveScene() const { return active.get(); }
    Scene& Persistent() { return persistent; }
    const Scene& Persistent() const { return persistent; }
    bool HasPending() const { return pendingIndex >= 0; }
    // How far the asynchronous load that takes effect next frame has come (the loading bar), or
    // nothing when no asynchronous load is waiting.
    std::optional<float> AsyncLoadProgress() const;

    // Frame step 1: applies the pending load. Returns false when the new scene failed to
    // load (the old one stays, and the error is in `lastError`).
    bool ApplyPending();
    // Loads a scene now (boot and tests); throws SceneLoadError.
    void LoadNow(int index);
    // Unloads the active scene (shutdown).
    void UnloadActive();
    std::string lastError;

    // The scene files parsed so far, shared by every load.
    SceneCache& cache() { return built; }

private:
    const Entry& EntryAt(int index) const;
    // Logs what a build stood in for, each once a run.
    void Tell(const std::vector<std::string>& warnings, const std::string& sceneName);

    Engine& engine;
    SceneCache built;
    std::vector<Entry> entries;
    std::unique_ptr<Scene> active;
    Scene persistent;
    int pendingIndex = -1;
    std::shared_ptr<AsyncOperation> pendingOp;
    // What the loads stood in for (a missing texture drawn as the checker), each told once a run.
    std::unordered_set<std::string> toldStandIns;
};

}  // namespace hw
