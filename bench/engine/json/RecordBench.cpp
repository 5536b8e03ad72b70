// Writing and reading a record of about 1 KB of JSON, the size of a large server reply,
// through the record layer; and the bare library's parse and dump of the same text for
// comparison.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/json/Record.h"

namespace benchrecords {

struct Cow {
    int id = 0;
    std::string name;
    int level = 0;
    double milk = 0;
    bool hungry = false;
};
// The macro sees only the names given here, so a field added to the struct must also be added to
// this list to count in the measured text.
ORCHARD_RECORD(Cow, id, name, level, milk, hungry)

struct PastureReply {
    int code = 0;
    std::string message;
    std::int64_t t = 0;
    int grass = 0;
    int milk = 0;
    int today_feed_quantity = 0;
    std::vector<Cow> cows;
    std::vector<int> levels;
    std::map<std::string, std::string> labels;
};
ORCHARD_RECORD(PastureReply, code, message, t, grass, milk, today_feed_quantity, cows, levels, labels)

PastureReply SampleReply() {
    PastureReply reply;
    reply.message = "成功";
    reply.t = 1767225600;
    reply.grass = 4200;
    reply.milk = 17;
    reply.today_feed_quantity = 36;
    // Values go in by position, so they must follow the order in which Cow declares its fields: i
    // = 7 gives id 7, a name ending in 7, level 2, milk 8.75 and hungry false.
    for (int i = 0; i < 12; ++i) reply.cows.push_back({i, "奶牛" + std::to_string(i), i % 5, i * 1.25, i % 2 == 0});
    for (int i = 0; i < 20; ++i) reply.levels.push_back(i * 100);
    // The map keeps its keys sorted, so iterating it yields event before season whatever the order
    // written here.
    reply.labels = {{"season", "spring"}, {"event", "collect-phone"}};
    return reply;
}

}  // namespace benchrecords

namespace {

using benchrecords::PastureReply;

void RecordToCompactText(benchmark::State& state) {
    const PastureReply reply = benchrecords::SampleReply();
    std::size_t size = 0;
    for (auto _ : state) {
        // The string is made and destroyed within each iteration, so its allocation and release
        // are part of the time.
        std::string text = engine::ToJsonText(reply);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
    // The record is const, so the length of the last text stands for that of each iteration, and
    // the product is the run's total.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(RecordToCompactText);

void RecordFromCompactText(benchmark::State& state) {
    // Written once before the loop, so that only the reading is timed.
    const std::string text = engine::ToJsonText(benchrecords::SampleReply());
    for (auto _ : state) {
        auto reply = engine::FromJsonText<PastureReply>(text);
        benchmark::DoNotOptimize(reply.cows.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RecordFromCompactText);

// The library's parse alone: what reading a record costs beyond it is the field decoding.
void BareLibraryParse(benchmark::State& state) {
    const std::string text = engine::ToJsonText(benchrecords::SampleReply());
    for (auto _ : state) {
        auto tree = engine::Json::parse(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BareLibraryParse);

void BareLibraryParseAndDump(benchmark::State& state) {
    const std::string text = engine::ToJsonText(benchrecords::SampleReply());
    for (auto _ : state) {
        auto tree = engine::Json::parse(text);
        // The parse is the one BareLibraryParse times on the same text, so the difference between
        // the two results is roughly the cost of the dump.
        std::string again = tree.dump();
        benchmark::DoNotOptimize(again.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BareLibraryParseAndDump);

}  // namespace
