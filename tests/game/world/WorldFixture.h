#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/FrontendTypes.h"
#include "frontend/SelectLevel.h"
#include "gameplay/GameplayTypes.h"
#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestEngineFixture.h"
#include "world/EndTrigger.h"
#include "world/SpotPoint.h"
#include "world/StartTrigger.h"
#include "world/WorldTypes.h"

namespace hw::test {

// The test engine (the class-wide state of the level put back after each test) with every game
// type registered and the test truck template
// ("truck": tagged "Player", a body, a cargo holder with the seven slots, each carrying a
// TruckLoadScript). The level scene of tests/data/world is loaded on demand; contact events
// are delivered by calling the components' hooks directly.
class WorldFixture : public TestEngineFixture<> {
public:
    using TestEngineFixture::engine;
    using TestEngineFixture::log;
    using TestEngineFixture::prefs;

    WorldFixture()
        : TestEngineFixture({RegisterPhysicsTypes, RegisterGameplayTypes, RegisterFrontendTypes, RegisterWorldTypes}) {
        engine.assets.root = HAULWAY_TEST_DATA "/world";
        AddTruckTemplate("truck", "Truck");
    }

    // Another copy of the truck template under a name of its own.
    SceneObject* AddTruckTemplate(const std::string& templateName, const std::string& objectName) {
        SceneLoader loader(engine.types, engine.assets);
        auto prototype = loader.LoadTemplate("truck.json");
        prototype->name = objectName;
        SceneObject* raw = prototype.get();
        engine.assets.AddTemplate(templateName, std::move(prototype));
        return raw;
    }

    void SetLevel(int level) {
        SelectLevel::instance = std::make_shared<SelectLevel>();
        SelectLevel::instance->CurrentLevel = level;
    }

    // Loads the level scene now, as a scene change does, and runs its first frame.
    Scene* LoadLevel() {
        engine.scenes().SetTable({{"CargoLevel", "cargo_level.json"}});
        engine.scenes().LoadNow(0);
        Frames(1);
        return engine.scenes().ActiveScene();
    }

    // An object of the active scene by its path of names, active or not.
    SceneObject* At(std::string_view path) {
        Scene* s = engine.scenes().ActiveScene();
        if (!s) return nullptr;
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        for (const auto& r : s->Roots()) {
            if (r->name != rootName || r->IsDestroyed()) continue;
            if (slash == std::string_view::npos) return r.get();
            if (SceneObject* o = r->FindPath(path.substr(slash + 1))) return o;
        }
        return nullptr;
    }
    SceneObject* Need(std::string_view path) {
        SceneObject* o = At(path);
        if (!o) throw std::logic_error("no object " + std::string(path) + " in the test scene");
        return o;
    }

    template <class T>
    T* Comp(std::string_view path) {
        T* c = Need(path)->GetComponent<T>();
        if (!c) throw std::logic_error("no such component on " + std::string(path));
        return c;
    }

    static Collider& ColliderOf(SceneObject* o) {
        Collider* c = o ? o->GetComponent<Collider>() : nullptr;
        if (!c) throw std::logic_error("the object has no collider");
        return *c;
    }
    static void Enter(Component& zone, SceneObject* other) { zone.OnTriggerEnter(ColliderOf(other)); }
    static void Exit(Component& zone, SceneObject* other) { zone.OnTriggerExit(ColliderOf(other)); }

    double Now() const { return engine.time.time; }
    // Runs frames until game time has reached `t`.
    void RunUntil(double t) {
        while (engine.time.time < t - 1e-9) engine.Frame(FrameTime);
    }

    static bool Held(SceneObject* truck) { return truck->GetComponent<Rigidbody>()->isKinematic; }
    static bool Shown(SceneObject* o) { return o && o->activeSelf(); }

    // The cargo slots shown on a truck, by index.
    static std::vector<int> ShownSlots(SceneObject* truck) {
        std::vector<int> out;
        SceneObject* holder = truck->GetChild(0);
        for (int i = 0; holder && i < holder->childCount(); ++i)
            if (holder->GetChild(i)->activeSelf()) out.push_back(i);
        return out;
    }

    int LogCount(std::string_view text) const {
        int n = 0;
        for (const auto& line : log.Captured())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    int LogLines(std::string_view exact) const {
        int n = 0;
        for (const auto& line : log.Captured())
            if (line == exact) ++n;
        return n;
    }
};

}  // namespace hw::test
