// One frame's drawing as textured triangles, grouped into commands that share a texture and
// a clip rectangle, so consecutive quads of one atlas or label batch into one draw call.
// Screen pixels, y down. Buffers keep their capacity across frames: a steady frame that
// draws the same amount allocates nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class ClipShape;

// Laid out like SDL_Vertex, so the renderer hands the buffer to SDL as it is.
struct DrawVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct DrawCommand {
    SDL_Texture* texture = nullptr;  // null draws vertex colours only
    bool clipped = false;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    int firstIndex = 0;
    int indexCount = 0;

    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

class DrawList {
public:
    void Clear();

    // Clipping nests: a pushed rectangle is intersected with the current one.
    void PushClip(const RectF& screenRect);
    void PopClip();
    // Shapes nest too: triangles added while shapes are pushed are cut to every one of them.
    // The shape must stay alive and unchanged until it is popped.
    void PushShape(ClipShape* shape);
    void PopShape();

    // A rectangle of a texture (uv in 0..1) stretched over a screen rectangle.
    void AddQuad(const Texture* texture, const RectF& dst, const RectF& uv, const Color& color);
    // Four corners given in order top-left, top-right, bottom-right, bottom-left.
    void AddQuad(const Texture* texture, const Vec2 (&corners)[4], const RectF& uv, const Color& color);
    // Free triangles; indices refer to the vertices passed with them.
    void AddTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                      int indexCount);

    const std::vector<DrawVertex>& Vertices() const { return m_Vertices; }
    const std::vector<int>& Indices() const { return m_Indices; }
    const std::vector<DrawCommand>& Commands() const { return m_Commands; }

private:
    DrawCommand& CommandFor(SDL_Texture* texture, int newIndices);
    void AddShaped(SDL_Texture* texture, const DrawVertex* vertices, const int* indices, int indexCount);

    std::vector<DrawVertex> m_Vertices;
    std::vector<int> m_Indices;
    std::vector<DrawCommand> m_Commands;
    std::vector<RectF> m_Clips;
    std::vector<ClipShape*> m_Shapes;
    // Work buffers of AddShaped: polygons as runs of vertices with their sizes.
    std::vector<DrawVertex> m_ShapeIn, m_ShapeOut;
    std::vector<int> m_ShapeInSizes, m_ShapeOutSizes;
};

inline DrawVertex MakeVertex(Vec2 p, const Color& c, float u, float v) {
    return DrawVertex{p.x, p.y, c.R8(), c.G8(), c.B8(), c.A8(), u, v};
}

}  // namespace engine
