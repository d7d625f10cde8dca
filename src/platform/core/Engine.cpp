#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/ObjectCloner.h"

namespace hw {

Engine::Engine(Log& log, PrefsStore& prefs, const EngineServices& services)
    : log(log),
      prefs(prefs),
      input(services.input),
      audio(services.audio),
      system(services.system),
      renderSettings(services.renderSettings),
      focus(services.focus),
      uiSafeArea(services.uiSafeArea),
      serviceSteps(services.steps) {
    sceneManager.Persistent().name = "DontDestroyOnLoad";
}

Engine::~Engine() {
    sceneManager.UnloadActive();
    DestroySceneObjects(sceneManager.Persistent());
}

// The game loop. Every frame runs these steps in this order; work that a step creates for
// "now" (a new object, a call scheduled for zero seconds) runs in a later step or frame,
// never in the middle of the iteration that created it.
void Engine::Frame(float unscaledDelta) {
    AssertMainThread("Engine::Frame");
    time.unscaledDeltaTime = unscaledDelta;
    time.deltaTime = unscaledDelta * time.timeScale;
    time.unscaledTime += unscaledDelta;
    time.time += time.deltaTime;
    ++time.frameCount;

    // 1. A scene load or reload requested during the last frame takes effect.
    sceneManager.ApplyPending();

    // 2. Start for what became active since the last frame (Awake and OnEnable ran on activation).
    RunPendingStarts();

    // 3. Fixed physics steps of scaled time, each followed by its contact events.
    if (physicsSystem) {
        physicsAccumulator += time.deltaTime;
        int steps = 0;
        while (physicsAccumulator >= time.fixedDeltaTime && steps < time.maxFixedStepsPerFrame) {
            physicsSystem->Step(time.fixedDeltaTime);
            physicsAccumulator -= time.fixedDeltaTime;
            ++steps;
        }
        // Behind by more than the cap: drop the backlog rather than spiral.
        if (physicsAccumulator >= time.fixedDeltaTime) physicsAccumulator = 0;
    }

    // 4. UI events: the menu focus follows the screen and plays the frame's menu moves (an
    //    Enter queues a click), then the clicks and slider changes queued by the input
    //    layer, the focus or a test.
    serviceSteps.BeforeUiEvents(*this);
    uiEventsRunning.swap(uiEvents);
    for (auto& ev : uiEventsRunning) ev();
    uiEventsRunning.clear();

    // 5. Update of every enabled component on an active object; frame services tick here
    //    (the ad networks, whose main-thread executor the ad manager drains in its Update).
    for (auto* s : services) s->Tick();
    RunUpdates();

    // 6. Delayed calls that are due, in due-time order, ties in scheduling order.
    delayed.RunDue(time.time, log);

    // 7. Timed routines whose wait is over.
    routineScheduler.RunDue(time, log);

    // 8. LateUpdate, render, end-of-frame routines, destruction of what is due, then the
    //    frame's saved-progress writes are committed and one-frame input is cleared.
    RunLateUpdates();
    if (renderer) renderer->Render();
    routineScheduler.RunEndOfFrame(time, log);
    DestroyDue();
    prefs.EndFrame();
    serviceSteps.EndFrame();
}

void Engine::RunPendingStarts() {
    // Starts may activate more objects; those start in this same step, before any Update.
    for (int round = 0; round < 16 && !pendingStarts.empty(); ++round) {
        startsRunning.swap(pendingStarts);
        for (auto& ref : startsRunning) {
            Component* c = ref.Get();
            if (!c) continue;
            c->startQueued = false;
            if (c->started || !c->IsActiveAndEnabled()) continue;
            c->started = true;
            structureChanged = true;
            c->Start();
        }
        startsRunning.clear();
    }
}

void Engine::RebuildUpdateLists() {
    updateList.clear();
    lateUpdateList.clear();
    VisitActive([&](SceneObject& o) {
        for (const auto& c : o.components) {
            if (!c->started || !c->enabledCalled || !c->type) continue;
            if (c->type->hasUpdate) updateList.push_back(c.get());
            if (c->type->hasLateUpdate) lateUpdateList.push_back(c.get());
        }
        return false;
    });
    structureChanged = false;
}

void Engine::RunUpdates() {
    if (structureChanged) RebuildUpdateLists();
    // The list is only rebuilt between steps; objects destroyed this frame stay allocated
    // until step 8, so each entry is safe to test. A component whose object was switched off
    // in the meantime has had OnDisable, which clears enabledCalled.
    for (size_t i = 0; i < updateList.size(); ++i) {
        Component* c = updateList[i];
        if (c->enabledCalled) c->Update();
    }
}

void Engine::RunLateUpdates() {
    if (structureChanged) RebuildUpdateLists();
    for (size_t i = 0; i < lateUpdateList.size(); ++i) {
        Component* c = lateUpdateList[i];
        if (c->enabledCalled) c->LateUpdate();
    }
}

void Engine::QueueStart(Component& c) {
    if (c.started || c.startQueued) return;
    c.startQueued = true;
    pendingStarts.emplace_back(&c);
}

void Engine::Wake(Component& c) {
    SceneObject* o = c.owner;
    if (!c.awoken) {
        c.awoken = true;
        c.Awake();
    }
    if (!o || !o->activeInTree || c.IsDestroyed()) return;
    if (c.enabledFlag && !c.enabledCalled) {
        c.enabledCalled = true;
        c.OnEnable();
        QueueStart(c);
    }
}

void Engine::OnActivated(SceneObject& object) {
    if (object.activeInTree || object.isTemplate) return;
    // A level's content is built the first time it is needed, asleep, then woken below.
    if (object.deferred) object.EnsureContent();
    object.activeInTree = true;
    tagIndex.Add(object);
    ++typesVersion;
    structureChanged = true;
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < object.components.size(); ++i) {
        if (!object.activeInTree) return;  // a hook switched it off again
        auto keep = object.components[i];
        Wake(*keep);
    }
    for (size_t i = 0; i < object.children.size(); ++i) {
        if (!object.activeInTree) return;
        SceneObject* child = object.children[i].get();
        if (child->activeFlag) OnActivated(*child);
    }
}

void Engine::OnDeactivated(SceneObject& object) {
    if (!object.activeInTree) return;
    object.activeInTree = false;
    TagIndex::Remove(object);
    ++typesVersion;
    structureChanged = true;
    for (size_t i = 0; i < object.components.size(); ++i) {
        auto keep = object.components[i];
        Component& c = *keep;
        if (c.enabledCalled) {
            c.enabledCalled = false;
            routineScheduler.StopAll(c);
            c.OnDisable();
        }
    }
    for (size_t i = 0; i < object.children.size(); ++i) OnDeactivated(*object.children[i]);
}

void Engine::OnComponentAdded(SceneObject& object, Component& component) {
    structureChanged = true;
    ++typesVersion;
    if (object.activeInTree) Wake(component);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    structureChanged = true;
    ++typesVersion;
    SceneObject* o = c.owner;
    if (!o || !o->activeInTree) return;
    if (c.enabledFlag) {
        Wake(c);
    } else if (c.enabledCalled) {
        c.enabledCalled = false;
        routineScheduler.StopAll(c);
        c.OnDisable();
    }
}

void Engine::AdoptScene(Scene& scene) {
    AssertMainThread("Engine::AdoptScene");
    for (const auto& r : scene.Roots()) r->SetEngineRecursive(this, &scene);
    structureChanged = true;
    // Roots in load order; each tree depth first. A root may move itself to the persistent
    // scene while it wakes, so walk a copy of the list.
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(scene.Roots().size());
    for (const auto& r : scene.Roots()) roots.emplace_back(r.get());
    for (auto& ref : roots) {
        SceneObject* root = ref.Get();
        if (root && root->activeFlag) OnActivated(*root);
    }
}

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    AssertMainThread("Engine::CreateObject");
    auto obj = std::make_unique<SceneObject>(std::move(name));
    if (parent) return parent->AddChild(std::move(obj));
    Scene* s = sceneManager.ActiveScene();
    if (!s) s = &sceneManager.Persistent();
    SceneObject* raw = s->AddRoot(std::move(obj));
    raw->SetEngineRecursive(this, s);
    OnActivated(*raw);
    return raw;
}

SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
    return Instantiate(original, original.transform().localPosition, original.transform().localRotation, parent);
}

SceneObject* Engine::Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    AssertMainThread("Engine::Instantiate");
    auto copy = CloneTree(original, types);
    copy->Visit([](SceneObject& o) { o.isTemplate = false; });
    SceneObject* raw = copy.get();
    if (parent) {
        raw->SetEngineRecursive(this, nullptr);
        raw->parentObj = parent;
        parent->children.push_back(std::move(copy));
        raw->transform().MarkMoved();
        raw->transform().SetPosition(position);
        raw->transform().SetRotation(rotation);
        structureChanged = true;
        if (raw->activeFlag && parent->activeInTree) OnActivated(*raw);
        return raw;
    }
    Scene* s = sceneManager.ActiveScene();
    if (!s) s = &sceneManager.Persistent();
    raw->transform().SetLocalPosition(position);
    raw->transform().SetLocalRotation(rotation);
    s->AddRoot(std::move(copy));
    raw->SetEngineRecursive(this, s);
    structureChanged = true;
    if (raw->activeFlag) OnActivated(*raw);
    return raw;
}

void Engine::Destroy(SceneObject* object, float delay) {
    AssertMainThread("Engine::Destroy");
    if (!object || object->IsDestroyed() || object->isTemplate) return;
    pendingDestroys.push_back({object, nullptr, time.time + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* component) {
    AssertMainThread("Engine::Destroy");
    if (!component || component->IsDestroyed()) return;
    pendingDestroys.push_back({nullptr, component, time.time});
}

void Engine::DestroyDue() {
    if (pendingDestroys.empty()) return;
    // Collect first: OnDestroy may ask for more destruction, which waits for its own frame end.
    // The buffer is kept, so frames with removals still waiting allocate nothing.
    std::vector<PendingDestroy>& due = destroysDue;
    due.clear();
    auto keep = pendingDestroys.begin();
    for (auto it = pendingDestroys.begin(); it != pendingDestroys.end(); ++it) {
        if (it->due <= time.time)
            due.push_back(std::move(*it));
        else
            *keep++ = std::move(*it);
    }
    pendingDestroys.erase(keep, pendingDestroys.end());
    for (auto& d : due) {
        if (SceneObject* o = d.object.Get())
            DestroyNow(*o);
        else if (Component* c = d.component.Get())
            DestroyComponentNow(*c);
    }
    due.clear();
}

void Engine::DestroyComponentNow(Component& c) {
    SceneObject* o = c.owner;
    if (!o) return;
    auto keep = std::shared_ptr<Component>();
    for (auto& sp : o->components)
        if (sp.get() == &c) keep = sp;
    if (c.enabledCalled) {
        c.enabledCalled = false;
        c.OnDisable();
    }
    routineScheduler.StopAll(c);
    delayed.Cancel(c);
    if (c.awoken) c.OnDestroy();
    c.life->alive = false;
    c.owner = nullptr;
    o->components.erase(std::remove(o->components.begin(), o->components.end(), keep), o->components.end());
    o->ComponentsChanged();
    structureChanged = true;
    ++typesVersion;
}

void Engine::DestroyNow(SceneObject& object) {
    if (object.activeInTree) OnDeactivated(object);
    // OnDestroy for the whole tree, children after their parent.
    object.Visit([&](SceneObject& o) {
        for (size_t i = 0; i < o.components.size(); ++i) {
            auto keep = o.components[i];
            routineScheduler.StopAll(*keep);
            delayed.Cancel(*keep);
            if (keep->awoken) keep->OnDestroy();
        }
    });
    object.Visit([&](SceneObject& o) {
        o.life->alive = false;
        for (auto& c : o.components) {
            c->life->alive = false;
            c->owner = nullptr;
        }
    });
    structureChanged = true;
    std::unique_ptr<SceneObject> owned;
    if (object.parentObj)
        owned = object.parentObj->DetachChild(&object);
    else if (Scene* s = object.scene())
        owned = s->DetachRoot(&object);
    // `owned` frees the tree here; components held elsewhere by shared ownership live on.
}

void Engine::DestroySceneObjects(Scene& scene) {
    // Deactivate everything first, then OnDestroy, so no component sees a half-destroyed scene.
    for (size_t i = 0; i < scene.Roots().size(); ++i)
        if (scene.Roots()[i]->activeInTree) OnDeactivated(*scene.Roots()[i]);
    while (!scene.Roots().empty()) DestroyNow(*scene.Roots().back());
    structureChanged = true;
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
    AssertMainThread("Engine::DontDestroyOnLoad");
    if (!object) return;
    while (object->parentObj) object = object->parentObj;  // the whole root moves
    Scene* from = object->scene();
    Scene& to = sceneManager.Persistent();
    if (!from || from == &to) return;
    auto owned = from->DetachRoot(object);
    if (!owned) return;
    to.AddRoot(std::move(owned));
    OnReordered();
}

void Engine::OnReordered() {
    structureChanged = true;
    tagIndex.Reordered();
    ++typesVersion;
}

void Engine::VisitAll(const std::function<void(SceneObject&)>& fn) const {
    sceneManager.Persistent().Visit(fn);
    if (Scene* s = sceneManager.ActiveScene()) s->Visit(fn);
}

void Engine::VisitActive(const std::function<bool(SceneObject&)>& fn) const {
    if (sceneManager.Persistent().VisitActive(fn)) return;
    if (Scene* s = sceneManager.ActiveScene()) s->VisitActive(fn);
}

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    // "A/B/C" is a path from a root; a plain name matches any active object.
    size_t slash = nameOrPath.find('/');
    SceneObject* found = nullptr;
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        auto tryScene = [&](const Scene& s) {
            for (const auto& r : s.Roots()) {
                if (found || r->name != rootName || !r->activeInTree) continue;
                SceneObject* o = r->FindPath(nameOrPath.substr(slash + 1));
                if (o && o->activeInTree) found = o;
            }
        };
        tryScene(sceneManager.Persistent());
        if (!found && sceneManager.ActiveScene()) tryScene(*sceneManager.ActiveScene());
        return found;
    }
    VisitActive([&](SceneObject& o) {
        if (o.name == nameOrPath) found = &o;
        return found != nullptr;
    });
    return found;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    return tagIndex.First(tag, sceneManager.Persistent(), sceneManager.ActiveScene());
}

std::vector<SceneObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    tagIndex.All(tag, sceneManager.Persistent(), sceneManager.ActiveScene(), out);
    return out;
}

Component* Engine::FindCachedOfType(const std::type_info& type, TypeMatch match) const {
    TypeHit& hit = typeHits[std::type_index(type)];
    if (hit.version == typesVersion) return hit.found.Get();
    Component* found = nullptr;
    VisitActive([&](SceneObject& o) {
        for (const auto& c : o.Components())
            if ((found = match(*c))) return true;
        return false;
    });
    hit.found = Ref<Component>(found);
    hit.version = typesVersion;
    return found;
}

void Engine::QueueUiEvent(std::function<void()> event) {
    AssertMainThread("Engine::QueueUiEvent");
    uiEvents.push_back(std::move(event));
}

void Engine::OffMainThread(const char* where) {
    std::fprintf(stderr,
                 "haulway: %s called off the main thread; the engine runs on the thread that made it (Engine.h)\n",
                 where);
    std::abort();
}

void Engine::RemoveFrameService(FrameService* s) {
    services.erase(std::remove(services.begin(), services.end(), s), services.end());
}

void Engine::ReportCallError(const std::string& message) {
    log.Error(message);
    if (strictCalls) throw ReflectError(message);
}

}  // namespace hw
