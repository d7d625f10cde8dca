// Frame dispatch cost: a whole engine frame over many components that only Update, against a
// plain loop of virtual Update calls over the same components.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/runtime/RuntimeEngine.h"

namespace {

constexpr int Count = 5000;

class Spinner : public hw::Component {
public:
    float angle = 0;
    void Update() override { angle += 0.5f; }
    static void Reflect(hw::TypeRegistry& types) { types.Component<Spinner>("Spinner"); }
};

// The same objects an engine frame updates, so the comparison is of dispatch alone.
struct SpinnerWorld {
    hw::Log log;
    hw::MemoryPrefsStore prefs;
    hw::RuntimeEngine engine{log, prefs};
    std::vector<hw::Component*> components;
    SpinnerWorld() {
        Spinner::Reflect(engine.types);
        for (int i = 0; i < Count; ++i) {
            hw::SceneObject* o = engine.CreateObject("Spinner");
            components.push_back(o->AddComponent<Spinner>());
        }
        engine.Frame(1.0f / 60.0f);  // Start everything
    }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    SpinnerWorld world;
    for (auto _ : state) {
        for (auto* c : world.components) c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrameUpdates(benchmark::State& state) {
    SpinnerWorld world;
    hw::Engine& engine = world.engine;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_EngineFrameUpdates);

}  // namespace
