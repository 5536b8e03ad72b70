// A 2D affine map (rotation, scale, translation), used to place UI rectangles and world
// sprites on the screen and to map screen points back. Plain value; any thread.
#pragma once

#include <cmath>

#include "engine/render/Geometry.h"

namespace engine {

struct Affine2D {
    // x' = a x + c y + tx;  y' = b x + d y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D Translation(Vec2 t) { return Affine2D{1, 0, 0, 1, t.x, t.y}; }
    // Translation, then rotation by `degrees` (counter-clockwise), then scale, applied to a
    // point in that reverse order, as a transform hierarchy does.
    static Affine2D TRS(Vec2 t, float degrees, Vec2 s) {
        float r = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return Affine2D{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other: (this * other)(p) = this(other(p)).
    Affine2D operator*(const Affine2D& o) const {
        return Affine2D{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                        b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // The identity when the map is singular (a zero scale): nothing maps back.
    bool Invert(Affine2D& out) const {
        float det = Determinant();
        if (det == 0) return false;
        float inv = 1.0f / det;
        out = Affine2D{d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
};

}  // namespace engine
