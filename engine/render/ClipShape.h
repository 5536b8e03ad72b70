// A mask that an upright screen rectangle cannot express: a rotated rectangle, or the part of
// a picture that is not transparent, whose alpha then fades what is drawn inside it (a round
// head, a round prize picture). The UI sets shapes up while it draws a frame; the draw list
// cuts triangles to them, and hit tests ask them until the next frame. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/AlphaMap.h"
#include "engine/render/ConvexClip.h"
#include "engine/render/DrawList.h"

namespace engine {

struct Affine2D;

class ClipShape {
public:
    // A rectangle in a local space that `screenToLocal` maps screen points (y down) into,
    // with edges that fade over one pixel.
    void SetRect(const Affine2D& screenToLocal, const RectF& rect);
    // The non-transparent part of a picture: `localToTexel` maps the local space onto the
    // picture's texels and `texels` is the part of the picture that is drawn. Edges are cut
    // finely enough for about `texelsPerPixel` texels per screen pixel.
    void SetAlpha(const Affine2D& screenToLocal, std::shared_ptr<const AlphaMap> alpha, const Affine2D& localToTexel,
                  const RectF& texels, float texelsPerPixel);

    // The enclosing shape's index in the owner's list, or -1; hit tests check it as well.
    int parent = -1;

    // Whether a screen point is inside: within the rectangle, or where the picture is at least
    // half opaque.
    bool Contains(Vec2 screen) const;

    // Cuts a convex screen polygon to the shape. The pieces are appended to `vertices`, their
    // sizes to `sizes`; inside a picture's edge each vertex's alpha is multiplied by the
    // picture's alpha there.
    void Clip(const DrawVertex* polygon, int count, std::vector<DrawVertex>& vertices, std::vector<int>& sizes);

private:
    struct Piece {
        Vec2 points[4];
        bool sampled = false;
    };
    Vec2 ToLocal(Vec2 screen) const;
    void StoreInverse(const Affine2D& screenToLocal);
    // How much of a local point the shape covers, from 0 to 1.
    float Coverage(Vec2 local) const;

    float m_ScreenToLocal[6] = {1, 0, 0, 1, 0, 0};
    float m_LocalToScreen[6] = {1, 0, 0, 1, 0, 0};
    float m_LocalToTexel[6] = {1, 0, 0, 1, 0, 0};
    std::shared_ptr<const AlphaMap> m_Alpha;
    RectF m_Rect;  // local space, for a rectangle
    float m_LocalPerPixel = 1;
    RectF m_Texels;  // texel space, for a picture
    std::vector<Piece> m_Pieces;
    std::vector<ClipVertex> m_Input, m_Output, m_Scratch;
};

}  // namespace engine
