#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Scene.h"

namespace hw {

class Engine;

// Progress of a scene load started with LoadSceneAsync; done once the scene is in place.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

// The scene table (index and name) and scene changes. A load requested during a frame takes
// effect at the start of the next frame.
class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine(engine) {}

    struct Entry {
        std::string name;
        std::string file;   // relative to the asset root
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

private:
    Engine& engine;
    std::vector<Entry> entries;
    std::unique_ptr<Scene> active;
    Scene persistent;
    int pendingIndex = -1;
    std::shared_ptr<AsyncOperation> pendingOp;
    // What the loads stood in for (a missing texture drawn as the checker), each told once a run.
    std::unordered_set<std::string> toldStandIns;
};

}  // namespace hw
