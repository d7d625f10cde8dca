#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestEngine.h"

namespace hw::test {

// Writes every contact event its object receives as "kind:otherName"; `sink` outlives the
// recorder when its object is destroyed.
class ContactRecorder : public Component {
public:
    std::vector<std::string> events;
    std::shared_ptr<std::vector<std::string>> sink = std::make_shared<std::vector<std::string>>();
    void Add(std::string e) {
        sink->push_back(e);
        events.push_back(std::move(e));
    }
    void OnTriggerEnter(Collider& other) override { Add("enter:" + other.gameObject()->name); }
    void OnTriggerExit(Collider& other) override { Add("exit:" + other.gameObject()->name); }
    void OnCollisionEnter(Collision& c) override { Add("hit:" + c.gameObject->name); }
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& x : events) n += x == e;
        return n;
    }
};

// The test engine with the physics types (no other platform types) and a fresh world, driven
// frame by frame.
class PhysicsTest : public ::testing::Test {
protected:
    Log log;
    MemoryPrefsStore prefs;
    TestEngine engine{log, prefs, EngineSetup::NoPlatformTypes({RegisterPhysicsTypes})};
    PhysicsWorld* world = nullptr;

    void SetUp() override { Reset(1.0f / 120.0f); }

    // A new engine and world, stepping physics every `fixedDt` seconds.
    void Reset(float fixedDt) {
        engine.Restart();
        log.ClearCaptured();
        engine->time.fixedDeltaTime = fixedDt;
        auto w = std::make_unique<PhysicsWorld>(*engine);
        world = w.get();
        engine->SetPhysics(std::move(w));
    }

    void TearDown() override { engine.Shutdown(); }

    // A box object; with `mass` > 0 it gets a body (kinematic when asked).
    SceneObject* Box(const std::string& name, Vec3 pos, Vec3 size, float mass = 0, bool kinematic = false,
                     bool trigger = false, SceneObject* parent = nullptr) {
        SceneObject* o = engine->CreateObject(name, parent);
        o->transform().SetLocalPosition(pos);
        if (mass > 0) {
            auto* rb = o->AddComponent<Rigidbody>();
            rb->mass = mass;
            rb->isKinematic = kinematic;
        }
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }

    ContactRecorder* Record(SceneObject* o) { return o->AddComponent<ContactRecorder>(); }

    void Run(float seconds, float frame = 1.0f / 60.0f) {
        int n = static_cast<int>(seconds / frame + 0.5f);
        for (int i = 0; i < n; ++i) engine->Frame(frame);
    }
    void Frames(int n, float frame = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Frame(frame);
    }
};

}  // namespace hw::test
