#include "engine/render/ClipShape.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Affine2D.h"

namespace engine {
namespace {

void Store(const Affine2D& m, float (&out)[6]) {
    out[0] = m.a;
    out[1] = m.b;
    out[2] = m.c;
    out[3] = m.d;
    out[4] = m.tx;
    out[5] = m.ty;
}

Vec2 Apply(const float (&m)[6], Vec2 p) {
    return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
}

}  // namespace

void ClipShape::StoreInverse(const Affine2D& screenToLocal) {
    Affine2D localToScreen;
    if (!screenToLocal.Invert(localToScreen)) localToScreen = Affine2D{};
    Store(localToScreen, m_LocalToScreen);
}

Vec2 ClipShape::ToLocal(Vec2 screen) const {
    return Apply(m_ScreenToLocal, screen);
}

void ClipShape::SetRect(const Affine2D& screenToLocal, const RectF& rect) {
    Store(screenToLocal, m_ScreenToLocal);
    StoreInverse(screenToLocal);
    m_Alpha.reset();
    m_Rect = rect;
    m_Pieces.clear();
    // A band two pixels wide along each edge fades what is cut there, so a turned rectangle
    // has smooth sides (a narrower one would not survive corners rounded to whole pixels);
    // inside the bands nothing needs sampling.
    m_LocalPerPixel = std::sqrt(std::fabs(screenToLocal.Determinant()));
    float h = m_LocalPerPixel;
    if (rect.w <= 2 * h || rect.h <= 2 * h) h = 0;
    auto add = [&](float x0, float y0, float x1, float y1, bool sampled) {
        if (x1 <= x0 || y1 <= y0) return;
        Piece piece;
        piece.points[0] = {x0, y0};
        piece.points[1] = {x1, y0};
        piece.points[2] = {x1, y1};
        piece.points[3] = {x0, y1};
        piece.sampled = sampled;
        m_Pieces.push_back(piece);
    };
    float x0 = rect.x, y0 = rect.y, x1 = rect.XMax(), y1 = rect.YMax();
    add(x0 + h, y0 + h, x1 - h, y1 - h, false);
    if (h > 0) {
        // Each side and each corner apart: the fade is linear across a side, not around a
        // corner.
        const float xs[4] = {x0 - h, x0 + h, x1 - h, x1 + h};
        const float ys[4] = {y0 - h, y0 + h, y1 - h, y1 + h};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (row != 1 || col != 1) add(xs[col], ys[row], xs[col + 1], ys[row + 1], true);
            }
        }
    }
}

float ClipShape::Coverage(Vec2 local) const {
    if (m_Alpha) return m_Alpha->Sample(Apply(m_LocalToTexel, local));
    float inside = std::min(std::min(local.x - m_Rect.x, m_Rect.XMax() - local.x),
                            std::min(local.y - m_Rect.y, m_Rect.YMax() - local.y));
    return m_LocalPerPixel > 0 ? std::clamp(inside / (2 * m_LocalPerPixel) + 0.5f, 0.0f, 1.0f) : 1.0f;
}

void ClipShape::SetAlpha(const Affine2D& screenToLocal, std::shared_ptr<const AlphaMap> alpha,
                         const Affine2D& localToTexel, const RectF& texels, float texelsPerPixel) {
    Store(screenToLocal, m_ScreenToLocal);
    StoreInverse(screenToLocal);
    Store(localToTexel, m_LocalToTexel);
    m_Alpha = std::move(alpha);
    m_Texels = texels;
    m_Pieces.clear();
    Affine2D texelToLocal;
    if (!m_Alpha || !localToTexel.Invert(texelToLocal)) return;
    // Edge cells of about two screen pixels: the alpha is interpolated across a cell, and a
    // power of two lets nearby sizes share the cached cells. A turned picture gets a uniform
    // grid of cells of about four pixels instead: where a large cell meets small ones, their
    // corners, rounded to whole pixels off its edge, would leave pinholes.
    bool upright = screenToLocal.b == 0 && screenToLocal.c == 0;
    float cellPixels = upright ? 3.0f : 4.0f;
    int minCell = 1;
    while (minCell * 2 <= cellPixels * texelsPerPixel && minCell < 64) minCell *= 2;
    int x0 = static_cast<int>(std::floor(texels.x)), y0 = static_cast<int>(std::floor(texels.y));
    int x1 = static_cast<int>(std::ceil(texels.XMax())), y1 = static_cast<int>(std::ceil(texels.YMax()));
    for (const AlphaCell& cell : m_Alpha->Cells(x0, y0, x1 - x0, y1 - y0, minCell, !upright)) {
        // Cells are whole texels; the drawn part may start inside one.
        float cx0 = std::max<float>(cell.x, texels.x), cy0 = std::max<float>(cell.y, texels.y);
        float cx1 = std::min<float>(cell.x + cell.w, texels.XMax()),
              cy1 = std::min<float>(cell.y + cell.h, texels.YMax());
        if (cx1 <= cx0 || cy1 <= cy0) continue;
        Piece piece;
        piece.points[0] = texelToLocal.Apply({cx0, cy0});
        piece.points[1] = texelToLocal.Apply({cx1, cy0});
        piece.points[2] = texelToLocal.Apply({cx1, cy1});
        piece.points[3] = texelToLocal.Apply({cx0, cy1});
        piece.sampled = !cell.full;
        m_Pieces.push_back(piece);
    }
}

bool ClipShape::Contains(Vec2 screen) const {
    Vec2 local = ToLocal(screen);
    if (!m_Alpha) return m_Rect.Contains(local);
    Vec2 texel = Apply(m_LocalToTexel, local);
    if (!m_Texels.Contains(texel)) return false;
    return m_Alpha->Sample(texel) >= 0.5f;
}

void ClipShape::Clip(const DrawVertex* polygon, int count, std::vector<DrawVertex>& vertices, std::vector<int>& sizes) {
    m_Input.clear();
    for (int i = 0; i < count; ++i)
        m_Input.push_back(ClipVertex{polygon[i], ToLocal(Vec2{polygon[i].x, polygon[i].y})});
    // Most pieces lie wholly inside what is cut (a picture under a mask of the same size):
    // those come out as their own corners, with the polygon's attributes there, and need no
    // cutting. The attributes are affine over the polygon, so three vertices give them.
    float winding = 0;
    Affine2D fromLocal;
    // FIXME: turned shapes take the cut every time; their corners drawn this way came out blank
    // through SDL's software triangles, for a reason not yet found.
    bool fast = count >= 3 && m_ScreenToLocal[1] == 0 && m_ScreenToLocal[2] == 0;
    if (fast) {
        Vec2 a = m_Input[0].local, b = m_Input[1].local, c = m_Input[2].local;
        Affine2D corners{b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y, a.x, a.y};
        winding = corners.Determinant();
        fast = std::fabs(winding) > 1e-9f && corners.Invert(fromLocal);
    }
    auto inside = [&](Vec2 p) {
        for (int i = 0; i < count; ++i) {
            Vec2 a = m_Input[i].local, b = m_Input[(i + 1) % count].local;
            if (winding * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) < 0) return false;
        }
        return true;
    };
    auto at = [&](Vec2 local) {
        // Barycentric weights of the first three vertices.
        Vec2 w = fromLocal.Apply(local);
        const DrawVertex &p = m_Input[0].vertex, &q = m_Input[1].vertex, &r = m_Input[2].vertex;
        auto mix = [&](float vp, float vq, float vr) { return vp + (vq - vp) * w.x + (vr - vp) * w.y; };
        auto channel = [&](uint8_t cp, uint8_t cq, uint8_t cr) {
            return static_cast<uint8_t>(std::clamp(mix(cp, cq, cr), 0.0f, 255.0f) + 0.5f);
        };
        DrawVertex out{mix(p.x, q.x, r.x),     mix(p.y, q.y, r.y),     channel(p.r, q.r, r.r), channel(p.g, q.g, r.g),
                       channel(p.b, q.b, r.b), channel(p.a, q.a, r.a), mix(p.u, q.u, r.u),     mix(p.v, q.v, r.v)};
        return ClipVertex{out, local};
    };
    for (const Piece& piece : m_Pieces) {
        if (!BoundsOverlap(m_Input, piece.points, 4)) continue;
        if (fast && inside(piece.points[0]) && inside(piece.points[1]) && inside(piece.points[2]) &&
            inside(piece.points[3])) {
            // In the polygon's own winding: SDL's software renderer draws some textured
            // triangles of the other winding wrongly, or not at all.
            m_Output.clear();
            const Vec2* p = piece.points;
            float pieceWinding = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
            bool reverse = (pieceWinding > 0) != (winding > 0);
            for (int k = 0; k < 4; ++k) m_Output.push_back(at(p[reverse ? 3 - k : k]));
        } else {
            ClipToConvex(m_Input, piece.points, 4, m_Output, m_Scratch);
        }
        if (m_Output.empty()) continue;
        float near = 1e-3f * (piece.points[1] - piece.points[0]).Length();
        for (ClipVertex& v : m_Output) {
            // A piece's corner comes out of the cut as a chain of intersections, off by a
            // hair; neighbours must get the very same pixel for it, so it is taken exactly.
            for (const Vec2& corner : piece.points) {
                if (std::fabs(v.local.x - corner.x) <= near && std::fabs(v.local.y - corner.y) <= near) {
                    Vec2 screen = Apply(m_LocalToScreen, corner);
                    v.vertex.x = screen.x;
                    v.vertex.y = screen.y;
                    v.local = corner;
                }
            }
            if (piece.sampled) {
                float coverage = Coverage(v.local);
                v.vertex.a = static_cast<uint8_t>(static_cast<float>(v.vertex.a) * coverage + 0.5f);
            }
            // SDL's software rasteriser is not watertight between triangles whose shared
            // corners lie off whole pixels (it drops a row or column, depending on the
            // corners' order), and neighbouring pieces compute shared corners from different
            // vertices anyway. On whole pixels neighbours meet exactly; the alpha was taken
            // at the true position, so edges stay soft.
            v.vertex.x = std::round(v.vertex.x);
            v.vertex.y = std::round(v.vertex.y);
            vertices.push_back(v.vertex);
        }
        sizes.push_back(static_cast<int>(m_Output.size()));
    }
}

}  // namespace engine
