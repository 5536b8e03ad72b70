// The cost of one change notification of a reactive value, and of a subject's value, to
// one subscriber.
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"

#include <benchmark/benchmark.h>

namespace {

void ReactivePropertyChange(benchmark::State& state) {
    engine::ReactiveProperty<int> value(0);
    // The sum of 1 to n would pass a 32-bit int at n = 65,536, hence the wider type.
    long long sum = 0;
    auto subscription = value.Subscribe([&](const int& v) { sum += v; });
    int next = 0;
    // Counting up from the initial 0 makes each assignment a real change, the first being 0 to 1.
    for (auto _ : state) value = ++next;
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(ReactivePropertyChange);

void ReactivePropertyEqualAssignment(benchmark::State& state) {
    engine::ReactiveProperty<int> value(1);
    long long sum = 0;
    auto subscription = value.Subscribe([&](const int& v) { sum += v; });
    // The value is 1 from construction, so this times an assignment that changes nothing.
    for (auto _ : state) value = 1;
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(ReactivePropertyEqualAssignment);

void SubjectOnNext(benchmark::State& state) {
    engine::Subject<int> subject;
    long long sum = 0;
    auto subscription = subject.Subscribe([&](const int& v) { sum += v; });
    int next = 0;
    // Sends the same rising numbers as ReactivePropertyChange, so the two results compare
    // directly.
    for (auto _ : state) subject.OnNext(++next);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(SubjectOnNext);

}  // namespace
