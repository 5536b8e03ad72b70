// What the frame benchmarks share: a count of the program's heap allocations (FrameMeasure.cpp
// replaces the global operator new of every program that links it) and the loop that times a
// frame per iteration and reports the allocations it made. Main thread only.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// Allocations through operator new since the program started.
long long AllocationCount();

// Times `frame` per iteration and reports its heap allocations on average as
// allocs_per_frame.
template <class Frame>
void MeasureFrames(benchmark::State& state, Frame&& frame) {
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = AllocationCount();
        frame();
        allocations += AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}

}  // namespace bench
