// One frame's tween work with a thousand tweens running: the manager alone on plain
// floats, and whole frames of an application whose objects each move by a linked tween.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/ObjectTweens.h"

namespace {

using namespace engine;

void BM_ManagerUpdate1000FloatTweens(benchmark::State& state) {
    TweenManager manager;
    // Sized once, before the tweens are made: their lambdas hold references to the elements, which
    // a later resize could leave dangling.
    std::vector<float> values(static_cast<std::size_t>(state.range(0)));
    for (auto& value : values) {
        auto tween = manager.To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, 1, 2);
        // Endless loops keep the tweens running however many iterations the benchmark chooses;
        // finished ones would make later iterations cheaper.
        tween->SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) {
        // A fixed step of a sixtieth of a second, not measured time, so the work doesn't depend on
        // the machine's speed.
        manager.Update(1.0 / 60, 1.0 / 60);
        benchmark::DoNotOptimize(values.data());
    }
    // One item is one tween in one frame: 1000 for each iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManagerUpdate1000FloatTweens)->Arg(1000);

void BM_Frame1000LinkedMoveTweens(benchmark::State& state) {
    Application app;
    std::vector<std::shared_ptr<GameObject>> objects;
    for (int i = 0; i < state.range(0); ++i) {
        objects.push_back(GameObject::Create("drop"));
        DoMoveAxis(objects.back()->GetTransform(), Axis::Y, 0.2f, 2)
            ->SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) app.RunFrames(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame1000LinkedMoveTweens)->Arg(1000);

// The baseline for the linked-move benchmark: subtracting it leaves the cost of the objects and
// their tweens.
void BM_EmptyFrame(benchmark::State& state) {
    Application app;
    for (auto _ : state) app.RunFrames(1);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
