#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/LineBreaker.h"

namespace engine {

char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return U'\uFFFD';
    }
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += length;
    return cp;
}

namespace {

struct Glyph {
    size_t begin = 0;  // byte range in its run's text
    size_t end = 0;
    const TextRun* run = nullptr;
    const FontChain* chain = nullptr;
    const FontFace* face = nullptr;
    Color color;
    float advance = 0;
    char32_t cp = 0;
};

// `size` is the label's size; a run's own size scales with it when best fit shrinks the label.
std::vector<Glyph> Shape(FontLibrary& fonts, const std::vector<TextRun>& runs, const TextSettings& s, int size) {
    std::vector<Glyph> glyphs;
    for (const TextRun& run : runs) {
        int runSize = run.style.size > 0
                          ? std::max(1, static_cast<int>(std::lround(static_cast<double>(run.style.size) *
                                                                     s.markupScale * size / std::max(1, s.fontSize))))
                          : size;
        const FontChain& chain = fonts.Get(runSize, s.bold || run.style.bold, s.italic || run.style.italic);
        Color color = run.style.color ? Color{run.style.color->r, run.style.color->g, run.style.color->b,
                                              run.style.color->a * s.color.a}
                                      : s.color;
        size_t pos = 0;
        while (pos < run.text.size()) {
            size_t begin = pos;
            char32_t cp = DecodeUtf8(run.text, pos);
            const GlyphMetrics& metrics = chain.Metrics(cp);
            Glyph g{begin, pos, &run, &chain, metrics.face, color, 0, cp};
            if (cp != U'\n') g.advance = metrics.advance;
            glyphs.push_back(g);
        }
    }
    return glyphs;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Where a line that does not fit must break when the text gives no opportunity before the
// glyph that overflows (a word wider than the line): at the last character start that keeps
// something on the line. Closing marks that would then start the next line hang at the end
// of this one instead, and an opening mark goes down with what it opens.
size_t ForcedBreak(const std::vector<Glyph>& glyphs, const std::vector<bool>& characterStarts, size_t start,
                   size_t overflowing) {
    size_t next = overflowing;
    while (next > start + 1 && !characterStarts[next]) --next;
    if (next == start + 1 && !characterStarts[next]) {
        // One character wider than the line: it stays whole on its own line.
        next = overflowing;
        while (next < glyphs.size() && !characterStarts[next]) ++next;
    }
    while (next > start + 1 && LineBreaker::IsOpeningMark(glyphs[next - 1].cp)) {
        size_t before = next - 1;
        while (before > start + 1 && !characterStarts[before]) --before;
        if (!characterStarts[before]) break;
        next = before;
    }
    while (next < glyphs.size() && (!characterStarts[next] || LineBreaker::IsClosingMark(glyphs[next].cp)) &&
           glyphs[next].cp != U'\n') {
        ++next;
    }
    return next;
}

struct LineRange {
    size_t begin = 0;
    size_t end = 0;
    bool ellipsis = false;  // the text goes on past the box: "…" follows the line
};

// Where the text may break and be cut, by code point; the same for every size. The cuts
// between characters are looked up only when a word is cut or an ellipsis placed.
class Breaks {
public:
    explicit Breaks(std::u32string codepoints) : m_Codepoints(std::move(codepoints)) {}
    std::vector<bool> opportunities;
    const std::vector<bool>& CharacterStarts() const {
        if (!m_HaveStarts) {
            LineBreaker::ForThisThread().CharacterStarts(m_Codepoints, m_Starts);
            m_HaveStarts = true;
        }
        return m_Starts;
    }
    const std::u32string& Codepoints() const { return m_Codepoints; }

private:
    std::u32string m_Codepoints;
    mutable std::vector<bool> m_Starts;
    mutable bool m_HaveStarts = false;
};

// The glyph ranges of each line: greedy filling that breaks only where the line-breaking
// rules allow, spaces hanging past the right edge. `forced` counts the words cut because
// they were wider than the line.
std::vector<LineRange> BreakLines(const std::vector<Glyph>& glyphs, const Breaks& breaks, float maxWidth, bool wrap,
                                  int& forced) {
    std::vector<LineRange> lines;
    const std::vector<bool>& opportunities = breaks.opportunities;
    forced = 0;
    size_t start = 0;
    float width = 0;
    size_t lastBreak = 0;  // the latest opportunity after `start`, 0 for none
    size_t i = 0;
    while (i < glyphs.size()) {
        const Glyph& g = glyphs[i];
        if (g.cp == U'\n') {
            lines.push_back({start, i});
            start = ++i;
            width = 0;
            lastBreak = 0;
            continue;
        }
        bool fits = !wrap || IsSpace(g.cp) || width + g.advance <= maxWidth + 0.01f;
        if (!fits && i > start) {
            size_t next = lastBreak;
            if (lastBreak <= start) {
                next = ForcedBreak(glyphs, breaks.CharacterStarts(), start, i);
                ++forced;
            }
            lines.push_back({start, next});
            start = next;
            while (start < glyphs.size() && IsSpace(glyphs[start].cp)) ++start;
            // Measure the glyphs carried over to the new line again.
            i = start;
            width = 0;
            lastBreak = 0;
            continue;
        }
        width += g.advance;
        ++i;
        if (wrap && i < glyphs.size() && opportunities[i]) lastBreak = i;
    }
    lines.push_back({start, glyphs.size()});
    return lines;
}

struct LineMetrics {
    float height = 0;
    int ascent = 0;
};

LineMetrics Measure(const FontChain& base, const std::vector<Glyph>& glyphs, const LineRange& range) {
    LineMetrics m{static_cast<float>(base.faces.front()->LineSkip()), base.faces.front()->Ascent()};
    for (size_t i = range.begin; i < range.end; ++i) {
        m.height = std::max(m.height, static_cast<float>(glyphs[i].face->LineSkip()));
        m.ascent = std::max(m.ascent, glyphs[i].face->Ascent());
    }
    return m;
}

constexpr char32_t kEllipsis = U'\u2026';

// The style of the ellipsis that ends a cut line: that of the glyph before it.
const Glyph* EllipsisStyle(const std::vector<Glyph>& glyphs, const LineRange& line) {
    if (line.end > line.begin) return &glyphs[line.end - 1];
    return line.begin < glyphs.size() ? &glyphs[line.begin] : nullptr;
}

// Makes `line` the last line of a text that goes on past the box: it takes as much of the rest
// of its paragraph as fits with "…" after it, cut between characters, spaces dropped.
void Ellipsize(const std::vector<Glyph>& glyphs, const Breaks& breaks, float maxWidth, const FontChain& base,
               LineRange& line) {
    line.ellipsis = true;
    if (maxWidth <= 0) return;
    const Glyph* style = EllipsisStyle(glyphs, line);
    const FontChain& chain = style ? *style->chain : base;
    float room = maxWidth - chain.Metrics(kEllipsis).advance;
    float width = 0;
    size_t cut = line.begin;
    size_t i = line.begin;
    while (i < glyphs.size() && glyphs[i].cp != U'\n') {
        size_t next = i + 1;
        float advance = glyphs[i].advance;
        while (next < glyphs.size() && !breaks.CharacterStarts()[next]) advance += glyphs[next++].advance;
        if (width + advance > room + 0.01f) break;
        width += advance;
        cut = i = next;
    }
    while (cut > line.begin && IsSpace(glyphs[cut - 1].cp)) --cut;
    line.end = cut;
}

// The lines at one size, and whether they fit the box whole.
struct SizedLayout {
    int size = 0;
    std::vector<Glyph> glyphs;
    std::vector<LineRange> lines;
    std::vector<LineMetrics> metrics;
    bool fits = true;
};

SizedLayout LayoutAtSize(FontLibrary& fonts, const std::vector<TextRun>& runs, const Breaks& breaks,
                         const TextSettings& s, int size) {
    SizedLayout layout;
    layout.size = size;
    layout.glyphs = Shape(fonts, runs, s, size);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.width > 0;
    int forced = 0;
    std::vector<LineRange> ranges = BreakLines(layout.glyphs, breaks, s.width, wrap, forced);
    const FontChain& base = fonts.Get(size, s.bold, s.italic);
    float y = 0;
    float bottom = 0;
    for (const LineRange& range : ranges) {
        LineMetrics m = Measure(base, layout.glyphs, range);
        if (s.verticalOverflow == VerticalWrapMode::Truncate && s.height > 0 && !layout.lines.empty() &&
            y + m.height > s.height + 0.01f) {
            break;
        }
        layout.lines.push_back(range);
        layout.metrics.push_back(m);
        bottom = y + m.height;
        y += std::round(m.height * s.lineSpacing);
    }
    layout.fits = layout.lines.size() == ranges.size() && forced == 0 && (s.height <= 0 || bottom <= s.height + 0.01f);
    if (s.width > 0) {
        for (const LineRange& range : layout.lines) {
            size_t visibleEnd = range.end;
            while (visibleEnd > range.begin && IsSpace(layout.glyphs[visibleEnd - 1].cp)) --visibleEnd;
            float width = 0;
            for (size_t i = range.begin; i < visibleEnd; ++i) width += layout.glyphs[i].advance;
            if (width > s.width + 0.01f) layout.fits = false;
        }
    }
    if (layout.lines.size() < ranges.size()) {
        Ellipsize(layout.glyphs, breaks, wrap ? s.width : 0, base, layout.lines.back());
    }
    return layout;
}

}  // namespace

TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& s) {
    std::vector<TextRun> runs = s.richText ? ParseRichText(text) : std::vector<TextRun>{TextRun{std::string(text), {}}};
    std::u32string codepoints;
    for (const TextRun& run : runs) {
        size_t pos = 0;
        while (pos < run.text.size()) codepoints.push_back(DecodeUtf8(run.text, pos));
    }
    Breaks breaks(std::move(codepoints));
    if (s.horizontalOverflow == HorizontalWrapMode::Wrap && s.width > 0) {
        LineBreaker::ForThisThread().LineBreakOpportunities(breaks.Codepoints(), breaks.opportunities);
    }

    SizedLayout sized = LayoutAtSize(fonts, runs, breaks, s, s.fontSize);
    int smallest = std::clamp(s.bestFitMinSize, 1, std::max(1, s.fontSize));
    if (s.bestFit && !sized.fits && smallest < s.fontSize) {
        // The largest size that fits: fitting only gets easier as the size goes down.
        int low = smallest;
        int high = s.fontSize - 1;
        SizedLayout best = LayoutAtSize(fonts, runs, breaks, s, low);
        if (best.fits) {
            while (low < high) {
                int middle = (low + high + 1) / 2;
                SizedLayout trial = LayoutAtSize(fonts, runs, breaks, s, middle);
                if (trial.fits) {
                    low = middle;
                    best = std::move(trial);
                } else {
                    high = middle - 1;
                }
            }
        }
        sized = std::move(best);
    }

    TextLayoutResult result;
    result.fontSize = sized.size;
    const std::vector<Glyph>& glyphs = sized.glyphs;
    float y = 0;
    for (size_t index = 0; index < sized.lines.size(); ++index) {
        const LineRange& range = sized.lines[index];
        const LineMetrics& m = sized.metrics[index];
        // Trailing spaces do not count towards alignment.
        size_t visibleEnd = range.end;
        while (visibleEnd > range.begin && IsSpace(glyphs[visibleEnd - 1].cp)) --visibleEnd;

        TextLine line;
        line.top = y;
        line.height = m.height;
        float x = 0;
        for (size_t i = range.begin; i < visibleEnd; ++i) {
            const Glyph& g = glyphs[i];
            bool joins = !line.pieces.empty() && line.pieces.back().face == g.face &&
                         line.pieces.back().color == g.color && i > range.begin && glyphs[i - 1].run == g.run;
            if (!joins) {
                float top = y + static_cast<float>(m.ascent - g.face->Ascent());
                line.pieces.push_back(TextPiece{std::string(), g.face, g.color, x, top, 0, g.run->style.underline,
                                                g.run->style.strikethrough});
            }
            line.pieces.back().text.append(g.run->text, g.begin, g.end - g.begin);
            line.pieces.back().width += g.advance;
            x += g.advance;
        }
        if (range.ellipsis) {
            const Glyph* style = EllipsisStyle(glyphs, range);
            const GlyphMetrics& ellipsis =
                (style ? *style->chain : fonts.Get(sized.size, s.bold, s.italic)).Metrics(kEllipsis);
            const FontFace* face = ellipsis.face;
            float advance = ellipsis.advance;
            float top = y + static_cast<float>(m.ascent - face->Ascent());
            line.pieces.push_back(TextPiece{"\u2026", face, style ? style->color : s.color, x, top, advance});
            x += advance;
            result.truncated = true;
        }
        line.width = x;
        result.width = std::max(result.width, x);
        result.lines.push_back(std::move(line));
        y += std::round(m.height * s.lineSpacing);
    }
    if (!result.lines.empty()) {
        const TextLine& last = result.lines.back();
        result.height = last.top + last.height;
    }

    // Alignment inside the box.
    int column = static_cast<int>(s.alignment) % 3;
    int row = static_cast<int>(s.alignment) / 3;
    float offsetY = row == 0 ? 0 : row == 1 ? (s.height - result.height) / 2 : s.height - result.height;
    offsetY = std::round(offsetY);
    float minX = 0;
    for (TextLine& line : result.lines) {
        float boxWidth = s.width > 0 ? s.width : result.width;
        float offsetX = column == 0 ? 0 : column == 1 ? (boxWidth - line.width) / 2 : boxWidth - line.width;
        offsetX = std::round(offsetX);
        minX = std::min(minX, offsetX);
        line.top += offsetY;
        for (TextPiece& piece : line.pieces) {
            piece.x += offsetX;
            piece.y += offsetY;
        }
    }
    result.bounds = RectF{minX, offsetY, result.width, result.height};
    if (column != 0) {
        float boxWidth = s.width > 0 ? s.width : result.width;
        result.bounds.x = column == 1 ? std::round((boxWidth - result.width) / 2) : boxWidth - result.width;
    }
    return result;
}

}  // namespace engine
