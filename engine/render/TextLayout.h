// Lays out rich-text runs into lines inside a box: per-character font fallback, wrapping
// by the Unicode line-breaking rules with their CJK treatment of punctuation (see
// LineBreaker; a word longer than the line is cut between characters), alignment, line
// spacing and overflow: under vertical truncation the last line that fits ends with "…" when
// text is dropped, and best fit shrinks the text between a minimum and its size.
// All measures are in pixels at the size the label is drawn. Main thread only (it uses the
// font library's faces).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/Geometry.h"
#include "engine/render/RichText.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    int fontSize = 24;  // pixels
    bool bold = false;
    bool italic = false;
    Color color;
    float lineSpacing = 1.0f;  // multiplier of the font's line height
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    float width = 0;  // the box; 0 width with wrapping means no wrapping
    float height = 0;
    // Pixels per unit of a <size=N> in the markup: the label's own scale, so a sized run
    // grows and shrinks with the text around it.
    float markupScale = 1;
    // Best fit: when the text does not fit the box whole at fontSize (a line dropped, a word
    // cut, a line wider than the box), the largest size down to bestFitMinSize that does.
    bool bestFit = false;
    int bestFitMinSize = 1;

    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

// One stretch of a line drawn with one face and colour.
struct TextPiece {
    std::string text;  // UTF-8
    const FontFace* face = nullptr;
    Color color;
    float x = 0;  // left edge, relative to the layout box
    float y = 0;  // top edge of the face's line box
    float width = 0;
    bool underline = false;
    bool strikethrough = false;
};

struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0;
    float top = 0;
    float height = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    int fontSize = 0;        // the size used: below the asked size under best fit
    bool truncated = false;  // lines were dropped; the last one shown ends with "…"
    float width = 0;         // widest line
    float height = 0;        // all lines, with spacing
    // Where the lines land inside the box after alignment (may exceed it when overflowing).
    RectF bounds;
};

TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings);

// Decodes one UTF-8 character at text[pos], advancing pos; malformed bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace engine
