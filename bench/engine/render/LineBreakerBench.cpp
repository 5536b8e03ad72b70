// The line-breaking rules alone over the same 200-character paragraph as TextLayoutBench:
// the break opportunities and the character starts that a layout asks ICU for.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/LineBreaker.h"

namespace {

void BM_LineBreakOpportunitiesOfAChineseParagraph(benchmark::State& state) {
    const std::u32string sentence =
        U"欢迎来到快乐果园！我们非常重视您的个人信息和隐私保护。在使用前，请您仔细阅读《用户协议》和《隐私政策》，"
        U"了解我们如何收集、使用和保护您的信息。点击“同意”即表示您已阅读并同意上述协议。每天浇水3次可领取500g水滴，"
        U"连续签到7天还能获得10元现金红包哦！";
    std::u32string text;
    while (text.size() < 200) text += sentence;
    text.resize(200);
    engine::LineBreaker& breaker = engine::LineBreaker::ForThisThread();
    std::vector<bool> opportunities;
    std::vector<bool> starts;
    for (auto _ : state) {
        breaker.LineBreakOpportunities(text, opportunities);
        breaker.CharacterStarts(text, starts);
        benchmark::DoNotOptimize(opportunities);
        benchmark::DoNotOptimize(starts);
    }
}
BENCHMARK(BM_LineBreakOpportunitiesOfAChineseParagraph);

}  // namespace
