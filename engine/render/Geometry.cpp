/*
 * Works out rectangle overlaps and bounding boxes in edge coordinates, then turns them back into
 * position and size. It also parses colour text, either a name from a fixed table or # followed by
 * hex digits, and gives nothing for text it does not recognise.
 */
#include "engine/render/Geometry.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/crypto/Hex.h"

namespace engine {

RectF RectF::Intersect(const RectF& o) const {
    float x0 = std::max(x, o.x);
    float y0 = std::max(y, o.y);
    float x1 = std::min(XMax(), o.XMax());
    float y1 = std::min(YMax(), o.YMax());
    // Rectangles that only touch count as empty. For x spans 0..10 and 20..30, x0 is 20 and x1 is
    // 10, so the result has zero size instead of a negative width.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

RectF RectF::Bounding(const Vec2 (&points)[4]) {
    // Starts from the first point, not from zero, so the box is not stretched to the origin.
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Vec2& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return RectF{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Names must be stored in lower case, because Parse() lowers only the input.
struct NamedColor {
    std::string_view name;
    uint8_t r, g, b, a;
};

// The names rich text commonly uses.
constexpr std::array<NamedColor, 17> kNamedColors{{
    {"aqua", 0, 255, 255, 255},
    {"black", 0, 0, 0, 255},
    {"blue", 0, 0, 255, 255},
    {"brown", 165, 42, 42, 255},
    {"cyan", 0, 255, 255, 255},
    {"green", 0, 128, 0, 255},
    {"grey", 128, 128, 128, 255},
    {"gray", 128, 128, 128, 255},
    {"lime", 0, 255, 0, 255},
    {"magenta", 255, 0, 255, 255},
    {"orange", 255, 165, 0, 255},
    {"purple", 128, 0, 128, 255},
    {"red", 255, 0, 0, 255},
    {"white", 255, 255, 255, 255},
    {"yellow", 255, 255, 0, 255},
    {"silver", 192, 192, 192, 255},
    {"clear", 0, 0, 0, 0},
}};

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        for (const auto& named : kNamedColors) {
            // Equal lengths keep std::equal from reading past the table name and stop a prefix
            // from matching.
            if (named.name.size() != text.size()) continue;
            bool same = std::equal(text.begin(), text.end(), named.name.begin(),
                                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
            if (same) return FromRgba8(named.r, named.g, named.b, named.a);
        }
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    // Every digit is checked first, so the helpers below never compute with a negative value.
    for (char c : hex) {
        if (HexDigitValue(c) < 0) return std::nullopt;
    }
    // Two digits make one byte: "a5" gives 10 * 16 + 5 = 165.
    auto pair = [&](size_t i) { return static_cast<uint8_t>(HexDigitValue(hex[i]) * 16 + HexDigitValue(hex[i + 1])); };
    // Multiplying by 17 doubles the digit: "8" gives 136, the same as "88", and "f" gives 255.
    auto single = [&](size_t i) { return static_cast<uint8_t>(HexDigitValue(hex[i]) * 17); };
    switch (hex.size()) {
        case 3:
            return FromRgba8(single(0), single(1), single(2));
        case 4:
            return FromRgba8(single(0), single(1), single(2), single(3));
        case 6:
            return FromRgba8(pair(0), pair(2), pair(4));
        case 8:
            return FromRgba8(pair(0), pair(2), pair(4), pair(6));
        // Other lengths are rejected, including a lone "#", which leaves no digits.
        default:
            return std::nullopt;
    }
}

}  // namespace engine
