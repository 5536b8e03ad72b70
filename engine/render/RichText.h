// Rich-text markup for labels: <b>, <i>, <u> (underline), <s> (strike through), <size=N>
// (N in the label's own units, so it scales with the label) and <color=...> (a "#RRGGBB"
// value or a colour name, bare or in single or double quotes), nested, and <noparse>...</noparse>,
// whose inside is shown as written. A tag that is unknown, malformed, never closed or closed out
// of order is kept as plain text, so a label never loses characters to the parser. Pure
// functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Geometry.h"

namespace engine {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    int size = 0;                // point size; 0 means the label's own size
    std::optional<Color> color;  // none means the label's own colour
    bool underline = false;
    bool strikethrough = false;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun {
    std::string text;
    TextStyle style;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits markup into runs of one style each; neighbouring runs of equal style are merged
// and empty runs dropped.
std::vector<TextRun> ParseRichText(std::string_view markup);

// The text a player would read: the runs joined without their markup.
std::string StripRichText(std::string_view markup);

// `text` made safe to place in markup: it shows exactly as given and opens no tag of its own
// (a nickname or a prize title from the server inside a coloured line).
std::string EscapeRichText(std::string_view text);

}  // namespace engine
