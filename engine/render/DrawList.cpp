#include "engine/render/DrawList.h"

#include <cmath>

namespace engine {

void DrawList::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
    m_Commands.clear();
    m_Clips.clear();
}

void DrawList::PushClip(const RectF& screenRect) {
    m_Clips.push_back(m_Clips.empty() ? screenRect : m_Clips.back().Intersect(screenRect));
}

void DrawList::PopClip() {
    if (!m_Clips.empty()) m_Clips.pop_back();
}

DrawCommand& DrawList::CommandFor(SDL_Texture* texture, int newIndices) {
    DrawCommand wanted;
    wanted.texture = texture;
    if (!m_Clips.empty()) {
        const RectF& c = m_Clips.back();
        wanted.clipped = true;
        wanted.clipX = static_cast<int>(std::floor(c.x));
        wanted.clipY = static_cast<int>(std::floor(c.y));
        wanted.clipW = static_cast<int>(std::ceil(c.XMax())) - wanted.clipX;
        wanted.clipH = static_cast<int>(std::ceil(c.YMax())) - wanted.clipY;
    }
    if (!m_Commands.empty()) {
        DrawCommand& last = m_Commands.back();
        bool sameClip = last.clipped == wanted.clipped &&
                        (!wanted.clipped || (last.clipX == wanted.clipX && last.clipY == wanted.clipY &&
                                             last.clipW == wanted.clipW && last.clipH == wanted.clipH));
        if (last.texture == texture && sameClip) {
            last.indexCount += newIndices;
            return last;
        }
    }
    wanted.firstIndex = static_cast<int>(m_Indices.size());
    wanted.indexCount = newIndices;
    m_Commands.push_back(wanted);
    return m_Commands.back();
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
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, vertices, 4, kIndices, 6);
}

void DrawList::AddTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (!m_Clips.empty() && (m_Clips.back().w <= 0 || m_Clips.back().h <= 0)) return;  // clipped away
    int base = static_cast<int>(m_Vertices.size());
    CommandFor(texture ? texture->Handle() : nullptr, indexCount);
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) m_Indices.push_back(base + indices[i]);
}

}  // namespace engine
