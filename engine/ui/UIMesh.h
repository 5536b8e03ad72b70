// The triangles a UI graphic draws, in the local space of its rectangle (y up), and the
// builders for images: simple, nine-sliced and filled (horizontal, vertical, radial).
// Graphics that build their own shapes fill a UIMesh in their populate hook. Reused frame
// after frame without reallocating. Main thread only.
#pragma once

#include <vector>

#include "engine/render/Affine2D.h"
#include "engine/render/Geometry.h"
#include "engine/render/Sprite.h"

namespace engine {

struct UIVertex {
    Vec2 position;
    Color color;
    Vec2 uv;  // texture coordinates, v down
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int AddVertex(Vec2 position, const Color& color, Vec2 uv) {
        vertices.push_back(UIVertex{position, color, uv});
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int i0, int i1, int i2) {
        indices.push_back(i0);
        indices.push_back(i1);
        indices.push_back(i2);
    }
    // A rectangle with a texture rectangle mapped onto it.
    void AddRect(const RectF& rect, const RectF& uv, const Color& color);
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90 (a quarter turn about a
// corner): 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right. Radial180 (a half turn
// about the middle of an edge): 0 bottom, 1 left, 2 top, 3 right. Radial360 (a full turn
// about the centre, starting from the middle of an edge): 0 bottom, 1 right, 2 top, 3 left.
// The partial turns sweep from one side of their range to the other: clockwise starts from
// the side a clockwise turn leaves first, counter-clockwise from the other side.
struct FillSettings {
    FillMethod method = FillMethod::Radial360;
    int origin = 0;
    float amount = 1;
    bool clockwise = true;
};

void BuildSimpleMesh(UIMesh& mesh, const RectF& rect, const RectF& uv, const Color& color);
// `borderScale` turns the sprite's border pixels into rectangle units. Borders that do not
// fit the rectangle shrink in proportion.
void BuildSlicedMesh(UIMesh& mesh, const RectF& rect, const Sprite& sprite, float borderScale, const Color& color);
// The same with borders of its own in place of the sprite's.
void BuildSlicedMesh(UIMesh& mesh, const RectF& rect, const Sprite& sprite, const SpriteBorder& border,
                     float borderScale, const Color& color);
void BuildFilledMesh(UIMesh& mesh, const RectF& rect, const RectF& uv, const Color& color, const FillSettings& fill);

// The texture coordinate of a local point inside `rect`, for a texture rectangle `uv`.
Vec2 UvAt(const RectF& rect, const RectF& uv, Vec2 p);

// The affine map from local points to texture coordinates that the mesh's first proper
// triangle follows (simple, filled and round pictures follow one throughout); false when
// every triangle is degenerate.
bool AffineUvMap(const UIMesh& mesh, Affine2D& localToUv);

}  // namespace engine
