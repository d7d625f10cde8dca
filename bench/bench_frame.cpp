// Frame dispatch cost: the engine's Update step over many components, against a plain loop of
// virtual calls over the same number of objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"

namespace {

constexpr int Count = 5000;

class Spinner : public hw::Component {
public:
    float angle = 0;
    void Update() override { angle += 0.5f; }
    static void Reflect(hw::TypeRegistry& types) { types.Component<Spinner>("Spinner"); }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < Count; ++i) objects.push_back(std::make_unique<PlainSpinner>());
    std::vector<PlainBase*> list;
    for (auto& o : objects) list.push_back(o.get());
    for (auto _ : state) {
        for (auto* o : list) o->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrameUpdates(benchmark::State& state) {
    hw::Log log;
    hw::MemoryPrefsStore prefs;
    hw::Engine engine(log, prefs);
    Spinner::Reflect(engine.types);
    for (int i = 0; i < Count; ++i) {
        hw::SceneObject* o = engine.CreateObject("Spinner");
        o->AddComponent<Spinner>();
    }
    engine.Frame(1.0f / 60.0f);   // Start everything
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_EngineFrameUpdates);

}  // namespace
