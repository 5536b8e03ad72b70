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
    TTF_Font* face = nullptr;
    Color color;
    float advance = 0;
    char32_t cp = 0;
};

float Advance(TTF_Font* face, char32_t cp) {
    int advance = 0;
    if (TTF_GlyphMetrics32(face, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        return 0;
    }
    return static_cast<float>(advance);
}

std::vector<Glyph> Shape(FontLibrary& fonts, const std::vector<TextRun>& runs, const TextSettings& s) {
    std::vector<Glyph> glyphs;
    for (const TextRun& run : runs) {
        int size = run.style.size > 0 ? run.style.size : s.fontSize;
        const FontChain& chain = fonts.Get(size, s.bold || run.style.bold, s.italic || run.style.italic);
        Color color = run.style.color ? Color{run.style.color->r, run.style.color->g, run.style.color->b,
                                              run.style.color->a * s.color.a}
                                      : s.color;
        size_t pos = 0;
        while (pos < run.text.size()) {
            size_t begin = pos;
            char32_t cp = DecodeUtf8(run.text, pos);
            Glyph g{begin, pos, &run, chain.FaceFor(cp), color, 0, cp};
            if (cp != U'\n') g.advance = Advance(g.face, cp);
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

// The glyph ranges [begin, end) of each line: greedy filling that breaks only where the
// line-breaking rules allow, spaces hanging past the right edge.
std::vector<std::pair<size_t, size_t>> BreakLines(const std::vector<Glyph>& glyphs, float maxWidth, bool wrap) {
    std::vector<std::pair<size_t, size_t>> lines;
    std::vector<bool> opportunities;
    std::vector<bool> characterStarts;
    if (wrap) {
        std::u32string codepoints;
        codepoints.reserve(glyphs.size());
        for (const Glyph& g : glyphs) codepoints.push_back(g.cp);
        LineBreaker& breaker = LineBreaker::ForThisThread();
        breaker.LineBreakOpportunities(codepoints, opportunities);
        breaker.CharacterStarts(codepoints, characterStarts);
    }
    size_t start = 0;
    float width = 0;
    size_t lastBreak = 0;  // the latest opportunity after `start`, 0 for none
    size_t i = 0;
    while (i < glyphs.size()) {
        const Glyph& g = glyphs[i];
        if (g.cp == U'\n') {
            lines.emplace_back(start, i);
            start = ++i;
            width = 0;
            lastBreak = 0;
            continue;
        }
        bool fits = !wrap || IsSpace(g.cp) || width + g.advance <= maxWidth + 0.01f;
        if (!fits && i > start) {
            size_t next = lastBreak > start ? lastBreak : ForcedBreak(glyphs, characterStarts, start, i);
            lines.emplace_back(start, next);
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
    lines.emplace_back(start, glyphs.size());
    return lines;
}

}  // namespace

TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& s) {
    std::vector<TextRun> runs = s.richText ? ParseRichText(text) : std::vector<TextRun>{TextRun{std::string(text), {}}};
    std::vector<Glyph> glyphs = Shape(fonts, runs, s);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.width > 0;
    auto ranges = BreakLines(glyphs, s.width, wrap);

    TextLayoutResult result;
    const FontChain& base = fonts.Get(s.fontSize, s.bold, s.italic);
    float y = 0;
    for (auto [begin, end] : ranges) {
        // Trailing spaces do not count towards alignment.
        size_t visibleEnd = end;
        while (visibleEnd > begin && IsSpace(glyphs[visibleEnd - 1].cp)) --visibleEnd;

        float lineHeight = static_cast<float>(TTF_FontLineSkip(base.faces.front()));
        int ascent = TTF_FontAscent(base.faces.front());
        for (size_t i = begin; i < end; ++i) {
            lineHeight = std::max(lineHeight, static_cast<float>(TTF_FontLineSkip(glyphs[i].face)));
            ascent = std::max(ascent, TTF_FontAscent(glyphs[i].face));
        }
        float spacedHeight = std::round(lineHeight * s.lineSpacing);
        if (s.verticalOverflow == VerticalWrapMode::Truncate && s.height > 0 && !result.lines.empty() &&
            y + lineHeight > s.height + 0.01f) {
            break;
        }

        TextLine line;
        line.top = y;
        line.height = lineHeight;
        float x = 0;
        for (size_t i = begin; i < visibleEnd; ++i) {
            const Glyph& g = glyphs[i];
            bool joins = !line.pieces.empty() && line.pieces.back().face == g.face &&
                         line.pieces.back().color == g.color && glyphs[i - 1].run == g.run;
            if (!joins) {
                float top = y + static_cast<float>(ascent - TTF_FontAscent(g.face));
                line.pieces.push_back(TextPiece{std::string(), g.face, g.color, x, top, 0});
            }
            line.pieces.back().text.append(g.run->text, g.begin, g.end - g.begin);
            line.pieces.back().width += g.advance;
            x += g.advance;
        }
        line.width = x;
        result.width = std::max(result.width, x);
        result.lines.push_back(std::move(line));
        y += spacedHeight;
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
