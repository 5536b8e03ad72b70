// The frame scheduler under load: a frame while 10,000 tasks wait on delays that are not
// due, and the whole life of 10,000 delayed tasks from start to completion.
#include "engine/async/Awaitables.h"
#include "engine/core/Application.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

engine::Task<> WaitFor(double seconds, int& finished) {
    co_await engine::Delay(seconds);
    ++finished;
}

void FrameWithPendingDelays(benchmark::State& state) {
    engine::Application app;
    int finished = 0;
    std::vector<engine::Task<>> tasks;
    for (int i = 0; i < state.range(0); ++i) tasks.push_back(WaitFor(1000.0 + i * 0.001, finished));
    app.RunFrames(2);  // the waits move into the scheduler's queues
    for (auto _ : state) app.RunFrames(1);
    benchmark::DoNotOptimize(finished);
}
BENCHMARK(FrameWithPendingDelays)->Arg(10000)->Unit(benchmark::kMicrosecond);

void StartAndFinishDelayedTasks(benchmark::State& state) {
    engine::Application app;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int finished = 0;
        std::vector<engine::Task<>> tasks;
        tasks.reserve(count);
        // Spread over one second of game time, so about 1/60 of them finish each frame.
        for (int i = 0; i < count; ++i) tasks.push_back(WaitFor((i % 60) / 60.0, finished));
        while (finished < count) app.RunFrames(1);
    }
    state.counters["tasks"] = count;
    state.counters["ns_per_task"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StartAndFinishDelayedTasks)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
