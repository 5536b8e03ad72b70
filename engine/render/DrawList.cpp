/*
 * Collects triangles into shared vertex and index arrays, along with commands that each cover one
 * consecutive run of indices. Quads are turned into triangles, which are appended as they are or,
 * while shapes are pushed, first cut to those shapes. Both routes ask for a command before
 * appending their indices, because a new command starts at the current end of the index array.
 */
#include "engine/render/DrawList.h"

#include <cmath>

#include "engine/render/ClipShape.h"

namespace engine {

void DrawList::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
    m_Commands.clear();
    m_Clips.clear();
    m_Shapes.clear();
}

void DrawList::PushClip(const RectF& screenRect) {
    // Each entry already includes the ones beneath it, so looking at the top one is enough.
    m_Clips.push_back(m_Clips.empty() ? screenRect : m_Clips.back().Intersect(screenRect));
}

void DrawList::PopClip() {
    if (!m_Clips.empty()) m_Clips.pop_back();
}

void DrawList::PushShape(ClipShape* shape) {
    // Only the pointer is kept: the shape must stay alive until it is popped or the list is
    // cleared.
    m_Shapes.push_back(shape);
}

void DrawList::PopShape() {
    if (!m_Shapes.empty()) m_Shapes.pop_back();
}

// Counts `newIndices` in advance, so the caller must append exactly that many indices before the
// next call. The last command is extended when texture and clip match; older ones are not
// searched, which keeps the drawing order.
DrawCommand& DrawList::CommandFor(SDL_Texture* texture, int newIndices) {
    bool clipped = !m_Clips.empty();
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    if (clipped) {
        const RectF& c = m_Clips.back();
        // Rounded outwards to whole pixels: a clip from 10.4 to 20.2 starts at 10 and is 11 wide,
        // so partly covered pixels stay in.
        clipX = static_cast<int>(std::floor(c.x));
        clipY = static_cast<int>(std::floor(c.y));
        clipW = static_cast<int>(std::ceil(c.XMax())) - clipX;
        clipH = static_cast<int>(std::ceil(c.YMax())) - clipY;
    }
    if (!m_Commands.empty()) {
        DrawCommand& last = m_Commands.back();
        bool sameClip =
            last.clipped == clipped &&
            (!clipped || (last.clipX == clipX && last.clipY == clipY && last.clipW == clipW && last.clipH == clipH));
        if (last.texture == texture && sameClip) {
            last.indexCount += newIndices;
            return last;
        }
    }
    // Written field by field into its place: building it aside and copying it in cost more
    // than the rest of adding a quad.
    DrawCommand& command = m_Commands.emplace_back();
    command.texture = texture;
    command.clipped = clipped;
    command.clipX = clipX;
    command.clipY = clipY;
    command.clipW = clipW;
    command.clipH = clipH;
    command.firstIndex = static_cast<int>(m_Indices.size());
    command.indexCount = newIndices;
    return command;
}

void DrawList::AddQuad(const Texture* texture, const RectF& dst, const RectF& uv, const Color& color) {
    const Vec2 corners[4] = {{dst.x, dst.y}, {dst.XMax(), dst.y}, {dst.XMax(), dst.YMax()}, {dst.x, dst.YMax()}};
    AddQuad(texture, corners, uv, color);
}

void DrawList::AddQuad(const Texture* texture, const Vec2 (&corners)[4], const RectF& uv, const Color& color) {
    if (color.a <= 0) return;
    const DrawVertex vertices[4] = {
        MakeVertex(corners[0], color, uv.x, uv.y),
        MakeVertex(corners[1], color, uv.XMax(), uv.y),
        MakeVertex(corners[2], color, uv.XMax(), uv.YMax()),
        MakeVertex(corners[3], color, uv.x, uv.YMax()),
    };
    // Both triangles start at corner 0 and share the diagonal to corner 2, the index pattern that
    // AddShaped recognises as a quad.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, vertices, 4, kIndices, 6);
}

void DrawList::AddTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (!m_Clips.empty() && (m_Clips.back().w <= 0 || m_Clips.back().h <= 0)) return;  // clipped away
    if (!m_Shapes.empty()) {
        AddShaped(texture ? texture->Handle() : nullptr, vertices, indices, indexCount);
        return;
    }
    // The caller's indices count from its own first vertex. With 100 vertices already stored, its
    // index 2 becomes 102.
    int base = static_cast<int>(m_Vertices.size());
    CommandFor(texture ? texture->Handle() : nullptr, indexCount);
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) m_Indices.push_back(base + indices[i]);
}

void DrawList::AddShaped(SDL_Texture* texture, const DrawVertex* vertices, const int* indices, int indexCount) {
    // Twice the signed area of a triangle; two triangles turn the same way when the product of
    // their values is positive.
    auto winding = [&](int a, int b, int c) {
        const DrawVertex &p = vertices[a], &q = vertices[b], &r = vertices[c];
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    for (int t = 0; t + 3 <= indexCount; t += 3) {
        const int* at = indices + t;
        // Two triangles of one convex quad are cut as one polygon: cut apart, their shared
        // diagonal would be computed twice and could round to two different pixels.
        bool quad = t + 6 <= indexCount && at[3] == at[0] && at[4] == at[2] &&
                    winding(at[0], at[1], at[2]) * winding(at[0], at[2], at[5]) > 0 &&
                    winding(at[1], at[2], at[5]) * winding(at[0], at[1], at[2]) > 0 &&
                    winding(at[2], at[5], at[0]) * winding(at[0], at[1], at[2]) > 0;
        if (quad) {
            // For indices 0, 1, 2, 0, 2, 3 this takes vertices 0, 1, 2, 3, the quad's outline in
            // order.
            m_ShapeIn.assign({vertices[at[0]], vertices[at[1]], vertices[at[2]], vertices[at[5]]});
            m_ShapeInSizes.assign({4});
            // Skips the second triangle; the loop's own step skips the first.
            t += 3;
        } else {
            m_ShapeIn.assign({vertices[at[0]], vertices[at[1]], vertices[at[2]]});
            m_ShapeInSizes.assign({3});
        }
        // Each shape cuts what the previous one left, so the result lies inside all of them. One
        // polygon may become several; they are stored back to back, and the sizes tell where each
        // begins.
        for (ClipShape* shape : m_Shapes) {
            m_ShapeOut.clear();
            m_ShapeOutSizes.clear();
            int offset = 0;
            for (int size : m_ShapeInSizes) {
                shape->Clip(m_ShapeIn.data() + offset, size, m_ShapeOut, m_ShapeOutSizes);
                offset += size;
            }
            // The output becomes the next shape's input, and after the last shape the result is in
            // `m_ShapeIn`. Swapping also keeps both buffers' storage for reuse.
            std::swap(m_ShapeIn, m_ShapeOut);
            std::swap(m_ShapeInSizes, m_ShapeOutSizes);
            if (m_ShapeIn.empty()) break;
        }
        // Nothing is left, so no command is opened for it.
        if (m_ShapeIn.empty()) continue;
        int newIndices = 0;
        // A polygon of n corners makes n - 2 triangles: five corners need 9 indices.
        for (int size : m_ShapeInSizes) newIndices += 3 * (size - 2);
        CommandFor(texture, newIndices);
        int base = static_cast<int>(m_Vertices.size());
        m_Vertices.insert(m_Vertices.end(), m_ShapeIn.begin(), m_ShapeIn.end());
        for (int size : m_ShapeInSizes) {
            // A fan around the first corner, which suits convex pieces: four corners give 0, 1, 2
            // and 0, 2, 3.
            for (int k = 1; k + 1 < size; ++k) m_Indices.insert(m_Indices.end(), {base, base + k, base + k + 1});
            // Moves on to the first vertex of the next polygon.
            base += size;
        }
    }
}

}  // namespace engine
