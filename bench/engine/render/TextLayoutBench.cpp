// Laying out a 200-character Chinese paragraph (punctuation, book-title marks, quotes and a
// few numbers) in a popup's 496-pixel text box at 30 pixels: the whole layout, and the
// line-breaking rules' share of it alone. Run the same program on a tree without the rules
// to compare (the closing note has the figures).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"

namespace {

// 200 code points.
std::string Paragraph() {
    const std::string sentence =
        "欢迎来到快乐果园！我们非常重视您的个人信息和隐私保护。在使用前，请您仔细阅读《用户协议》和《隐私政策》，"
        "了解我们如何收集、使用和保护您的信息。点击“同意”即表示您已阅读并同意上述协议。每天浇水3次可领取500g水滴，"
        "连续签到7天还能获得10元现金红包哦！";
    std::string text;
    size_t count = 0;
    for (size_t pos = 0; count < 200; pos = pos >= sentence.size() ? 0 : pos) {
        size_t start = pos;
        engine::DecodeUtf8(sentence, pos);
        text.append(sentence, start, pos - start);
        ++count;
    }
    return text;
}

engine::TextSettings PopupBox() {
    engine::TextSettings s;
    s.fontSize = 30;
    s.width = 496;
    s.height = 2000;
    return s;
}

void BM_LayoutChineseParagraph(benchmark::State& state) {
    engine::FontLibrary fonts;
    const std::string text = Paragraph();
    const engine::TextSettings settings = PopupBox();
    size_t lines = 0;
    for (auto _ : state) {
        auto layout = engine::LayoutText(fonts, text, settings);
        lines = layout.lines.size();
        benchmark::DoNotOptimize(layout);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LayoutChineseParagraph);

// A one-line box that the paragraph overflows: the cut with "…" at the end.
void BM_LayoutChineseParagraphCutToOneLine(benchmark::State& state) {
    engine::FontLibrary fonts;
    const std::string text = Paragraph();
    engine::TextSettings settings = PopupBox();
    settings.height = 40;
    for (auto _ : state) benchmark::DoNotOptimize(engine::LayoutText(fonts, text, settings));
}
BENCHMARK(BM_LayoutChineseParagraphCutToOneLine);

}  // namespace
