#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/AssetDatabase.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/TagIndex.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

// The platform services, owned above this layer (platform/runtime): components reach them
// through the engine, and include the header of each one they use.
class Input;
class AudioSystem;
class SystemServices;
class RenderSettings;
class UiFocus;
struct UiSafeArea;
class Engine;

// The two steps of the frame that belong to the services: the menu focus before the UI events
// (step 4), one-frame input cleared at the very end (step 8).
class ServiceSteps {
public:
    virtual ~ServiceSteps() = default;
    virtual void BeforeUiEvents(Engine& engine) = 0;
    virtual void EndFrame() = 0;
};

// What the engine is handed of the services; they outlive it.
struct EngineServices {
    Input& input;
    AudioSystem& audio;
    SystemServices& system;
    RenderSettings& renderSettings;
    UiFocus& focus;
    UiSafeArea& uiSafeArea;
    ServiceSteps& steps;
};

// The physics backend as the frame sees it: fixed steps that deliver their contact events.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    // One fixed step of `dt` seconds, then that step's trigger and collision events.
    virtual void Step(float dt) = 0;
};

// Draws a frame (desktop only).
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Render() = 0;
};

// Work that runs once per frame outside any scene, in the Update step (the ad networks'
// ticks). Kept by the engine in registration order.
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void Tick() = 0;
};

// The engine: owns the scenes, time, the reflection registry and assets, holds the platform
// services, and runs the frame. Components reach it through Component::engine(). A program
// makes one through RuntimeEngine (platform/runtime), which owns the services.
//
// Threading: the engine and all it holds (objects, components, scenes, time, delayed calls,
// routines, the services, the save's cache) belong to one thread, the main thread: the one that
// made the engine. Nothing here locks. Another thread never calls in: the main ad network's
// callbacks only record and post to MainThreadExecutor (platform/ads), which the ad manager
// drains in the Update step, and the save's writer thread (PrefsWriter) only commits what the
// store hands it at the end of a frame. Debug builds check the thread at the engine's entry
// points (AssertMainThread) and stop at once with the call's name.
class Engine {
public:
    Engine(Log& log, PrefsStore& prefs, const EngineServices& services);
    virtual ~Engine();  // made and deleted as a RuntimeEngine
    Engine(const Engine&) = delete;

    Log& log;
    PrefsStore& prefs;
    TypeRegistry types;
    AssetDatabase assets;
    Time time;
    Input& input;
    AudioSystem& audio;
    SystemServices& system;
    RenderSettings& renderSettings;
    UiFocus& focus;  // the keyboard and gamepad focus of the menus
    // What the UI keeps clear this frame (the banner strip); written by whoever shows banners.
    UiSafeArea& uiSafeArea;
    // The settings file, read and checked once at boot (app/GameSettings); the game only reads it.
    Settings config;
    // The same file by key: for the ad manager, which checks its own blocks of it ("ads",
    // "adNetworks"). Everything else reads `config`.
    nlohmann::json& settings = config.document;
    // An unknown operation name in Invoke or an event list throws (tests) instead of logging (play).
    bool strictCalls = false;

    SceneManager& scenes() { return sceneManager; }

    // Stops the program, in debug builds, when called on any thread but the engine's own;
    // `where` names the entry point ("Engine::Frame").
    void AssertMainThread(const char* where) const {
#ifndef NDEBUG
        if (std::this_thread::get_id() != mainThread) OffMainThread(where);
#else
        (void)where;
#endif
    }

    // One frame of `unscaledDelta` seconds, in the fixed order of the game loop.
    void Frame(float unscaledDelta);

    // --- Objects ---
    // A new empty object: a root of the active scene, or a child of `parent`.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // A deep copy of `original` (a template or a live object), placed in the active scene.
    SceneObject* Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Removes the object at the end of the frame in which `delay` seconds of game time have passed.
    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component);
    // Moves a root object to the persistent scene so it survives scene changes.
    void DontDestroyOnLoad(SceneObject* object);

    // Lookups over active objects, persistent scene first, then the active scene, depth first.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    // Visits every object of the persistent and active scenes (active or not).
    void VisitAll(const std::function<void(SceneObject&)>& fn) const;
    // Visits the objects active in the hierarchy, in the same order, skipping switched-off
    // subtrees; stops when `fn` returns true.
    void VisitActive(const std::function<bool(SceneObject&)>& fn) const;

    // --- Frame services ---
    void QueueUiEvent(std::function<void()> event);
    void SetPhysics(std::unique_ptr<PhysicsSystem> p) { physicsSystem = std::move(p); }
    PhysicsSystem* physics() const { return physicsSystem.get(); }
    void SetRenderer(FrameRenderer* r) { renderer = r; }
    void AddFrameService(FrameService* s) { services.push_back(s); }
    void RemoveFrameService(FrameService* s);

    DelayedCalls& delayedCalls() { return delayed; }
    RoutineScheduler& routines() { return routineScheduler; }

    // --- Used by SceneObject, Component and SceneManager ---
    void OnActivated(SceneObject& object);    // became active in the hierarchy
    void OnDeactivated(SceneObject& object);  // stopped being active in the hierarchy
    void OnComponentAdded(SceneObject& object, Component& component);
    void OnComponentEnabledChanged(Component& component);
    void MarkStructureChanged() { structureChanged = true; }
    // An object moved within the hierarchy or to another scene (scene order changed).
    void OnReordered();
    // Changes whenever a tag lookup may answer differently (an object tagged, woken, switched
    // off, destroyed or moved): a caller may keep its answer while this stays the same.
    uint64_t TagsVersion() const { return tagIndex.Version(); }
    // Attaches a loaded scene's objects to the engine and wakes what is active.
    void AdoptScene(Scene& scene);
    // Destroys every object of a scene at once (scene change).
    void DestroySceneObjects(Scene& scene);
    void ReportCallError(const std::string& message);

private:
    using TypeMatch = Component* (*)(Component&);
    Component* FindCachedOfType(const std::type_info& type, TypeMatch match) const;
    void RunPendingStarts();
    void RunUpdates();
    void RunLateUpdates();
    void DestroyDue();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void RebuildUpdateLists();
    void Wake(Component& c);
    void QueueStart(Component& c);

    [[noreturn]] static void OffMainThread(const char* where);

    // Declared before the scenes so it outlives every object that points into it.
    mutable TagIndex tagIndex;
    // FindObjectOfType answers by type, good while `typesVersion` stays what it was.
    struct TypeHit {
        Ref<Component> found;
        uint64_t version = 0;
    };
    mutable std::unordered_map<std::type_index, TypeHit> typeHits;
    uint64_t typesVersion = 1;
    ServiceSteps& serviceSteps;
    const std::thread::id mainThread = std::this_thread::get_id();
    SceneManager sceneManager{*this};
    DelayedCalls delayed;
    RoutineScheduler routineScheduler;
    std::unique_ptr<PhysicsSystem> physicsSystem;
    FrameRenderer* renderer = nullptr;
    std::vector<FrameService*> services;

    double physicsAccumulator = 0;
    std::vector<std::function<void()>> uiEvents, uiEventsRunning;
    std::vector<Ref<Component>> pendingStarts, startsRunning;
    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double due = 0;
    };
    std::vector<PendingDestroy> pendingDestroys;
    std::vector<PendingDestroy> destroysDue;  // reused by DestroyDue
    std::vector<SceneObject*> destroyNow;
    bool structureChanged = true;
    std::vector<Component*> updateList, lateUpdateList;
};

template <class T>
T* Engine::FindObjectOfType() const {
    Component* found = FindCachedOfType(typeid(T), [](Component& c) -> Component* {
        auto* t = dynamic_cast<T*>(&c);
        return t && t->enabled() ? t : nullptr;
    });
    return static_cast<T*>(found);  // `found` is a T that the match turned into a Component
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
    std::vector<T*> out;
    VisitActive([&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) out.push_back(t);
        return false;
    });
    return out;
}

}  // namespace hw
