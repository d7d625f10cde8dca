/*
 * Turns a request for a scene, by index or name, into a change of the active scene. The load
 * requests check the table and record one pending index, plus an operation when asynchronous; no
 * file is read until ApplyPending runs. ApplyPending either prepares the scene in the cache and
 * keeps the request for its next call, or goes on to LoadNow, which builds the new scene, unloads
 * the old one and has the engine adopt the new. A SceneLoadError is caught in ApplyPending, while
 * LoadNow lets it through to its caller.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include <algorithm>

#include "platform/core/SceneLoader.h"

namespace hw {

namespace {
// How far a cold asynchronous load has come once its scene is built: reading and building is
// nearly all of it, waking it next frame the rest.
constexpr float BuiltShare = 0.9f;
}  // namespace

SceneManager::SceneManager(Engine& e) : engine(e), built(e.types, e.assets) {}

const SceneManager::Entry& SceneManager::EntryAt(int index) const {
    if (index < 0 || index >= static_cast<int>(entries.size()))
        throw SceneLoadError("no scene with index " + std::to_string(index));
    return entries[static_cast<size_t>(index)];
}

// Warnings are remembered by their text alone, so the same text from two scenes is logged once,
// under the scene that met it first.
void SceneManager::Tell(const std::vector<std::string>& warnings, const std::string& sceneName) {
    // A level reloaded for a restart names the same gap again: the log has it once.
    for (const std::string& w : warnings)
        if (toldStandIns.insert(w).second) engine.log.Warn("scene " + sceneName + ": " + w);
}

int SceneManager::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::LoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(entries.size())) {
        engine.log.Error("no scene with index " + std::to_string(index));
        return false;
    }
    // The newest request wins: it overwrites a pending index, and clearing the operation makes
    // this a plain load.
    pendingIndex = index;
    pendingOp.reset();
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    int i = IndexOf(name);
    if (i < 0) {
        engine.log.Error("no scene named '" + std::string(name) + "'");
        return false;
    }
    return LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    if (!LoadScene(index)) {
        op->failed = true;
        op->isDone = true;
        return op;
    }
    op->progress = 0.1f;
    // Stored only after LoadScene has returned, because LoadScene clears pendingOp.
    pendingOp = op;
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int i = IndexOf(name);
    if (i < 0) {
        engine.log.Error("no scene named '" + std::string(name) + "'");
        auto op = std::make_shared<AsyncOperation>();
        op->failed = op->isDone = true;
        return op;
    }
    return LoadSceneAsync(i);
}

std::optional<float> SceneManager::AsyncLoadProgress() const {
    if (pendingIndex < 0 || !pendingOp) return std::nullopt;
    return pendingOp->progress;
}

bool SceneManager::ApplyPending() {
    if (pendingIndex < 0) return true;
    int index = pendingIndex;
    // The request is taken out before any work, so a load that throws is not tried again on the
    // next call.
    auto op = std::move(pendingOp);
    pendingIndex = -1;
    try {
        // Progress of a cold load goes from 0.1 to 0.9 here, then to 1.0 once LoadNow succeeds on
        // a later call. A scene the cache holds as current skips this step and finishes in this
        // call.
        if (op && !built.IsCurrent(EntryAt(index).file)) {
            // This frame reads and builds; the scene lands next frame.
            std::vector<std::string> warnings;
            const Scene& scene = built.Prepare(EntryAt(index).file, &warnings);
            Tell(warnings, scene.name.empty() ? EntryAt(index).name : scene.name);
            op->progress = std::max(op->progress, BuiltShare);
            pendingIndex = index;
            pendingOp = std::move(op);
            return true;
        }
        LoadNow(index);
    } catch (const SceneLoadError& e) {
        lastError = e.what();
        engine.log.Error(std::string("scene load failed, the current scene stays: ") + e.what());
        if (op) {
            op->failed = true;
            op->isDone = true;
        }
        return false;
    }
    if (op) {
        op->progress = 1.0f;
        op->isDone = true;
    }
    return true;
}

void SceneManager::LoadNow(int index) {
    const Entry& entry = EntryAt(index);
    // Build the whole new scene first: a broken file leaves the current scene untouched.
    std::vector<std::string> warnings;
    auto next = built.Load(entry.file, &warnings);
    next->buildIndex = index;
    if (next->name.empty()) next->name = entry.name;
    Tell(warnings, next->name);
    UnloadActive();
    active = std::move(next);
    engine.AdoptScene(*active);
    engine.log.Info("scene " + active->name + " loaded");
}

void SceneManager::UnloadActive() {
    if (!active) return;
    // The engine needs the scene whole to destroy its objects, so the pointer is released only
    // afterwards.
    engine.DestroySceneObjects(*active);
    active.reset();
}

}  // namespace hw
