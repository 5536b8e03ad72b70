// Small value types shared by the renderer, the 2D world and the UI: points, rectangles
// and colours in floats. Plain values, safe on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Vector.h"

namespace engine {

// The engine's 2D vector, under the short name the drawing code uses.
using Vec2 = Vector2;

// A rectangle by its minimum corner and size. Which way y grows depends on the space it
// lives in: screen rectangles grow downwards, UI and world rectangles upwards.
struct RectF {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    float XMax() const { return x + w; }
    float YMax() const { return y + h; }
    Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    // The overlap of two rectangles; empty (zero size) when they do not meet.
    RectF Intersect(const RectF& o) const;
    // The smallest rectangle holding the four points.
    static RectF Bounding(const Vec2 (&points)[4]);
    friend bool operator==(const RectF& a, const RectF& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
};

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static Color FromRgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    uint8_t R8() const { return To8(r); }
    uint8_t G8() const { return To8(g); }
    uint8_t B8() const { return To8(b); }
    uint8_t A8() const { return To8(a); }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    friend bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }

    // "#RGB", "#RRGGBB" or "#RRGGBBAA", or a colour name ("red", "white", ...); nothing
    // for anything else.
    static std::optional<Color> Parse(std::string_view text);

private:
    static uint8_t To8(float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    }
};

}  // namespace engine
