// Frame overhead of the lifecycle runner: one frame with N active behaviours whose Update
// does almost nothing, so the figure is the engine's own cost per frame.
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public engine::Behaviour {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

void FrameWithActiveBehaviours(benchmark::State& state) {
    engine::Application app;
    const int count = static_cast<int>(state.range(0));
    auto root = engine::GameObject::Create("Root");
    for (int i = 0; i < count; ++i) {
        // A shallow tree of ten children per parent, as pages and lists make.
        auto object = engine::GameObject::Create("Item", i % 10 == 0 ? *root : *root->GetChild(root->ChildCount() - 1));
        object->AddComponent<Ticker>();
    }
    app.RunFrames(1);  // Start runs once, outside the measurement
    for (auto _ : state) app.RunFrames(1);
    state.counters["behaviours"] = count;
    if (count == 0) return;
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithActiveBehaviours)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
