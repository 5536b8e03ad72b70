// Smooth edges for free triangles: a band one pixel wide along the outline of a mesh, fading
// from the edge's colour to transparent, so slanted and curved outlines (discs, rings, wheel
// sectors, rotated pictures) do not show stair steps. Meshes whose outline is made only of
// horizontal and vertical edges are left as they are: their edges already fall on pixel rows.
// Keeps its scratch buffers between meshes; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class EdgeFringe {
public:
    // Appends the fringe of the mesh (screen pixels, y down) to `vertices` and `indices`.
    // An outline edge is an edge of exactly one triangle, matched by position, so meshes that
    // repeat a vertex for each triangle are handled like meshes that share it.
    void Add(std::vector<DrawVertex>& vertices, std::vector<int>& indices, float width = 1.0f);

private:
    struct Edge {
        uint64_t keyA, keyB;  // endpoint positions, the smaller first
        int a, b, opposite;
    };
    struct EndRef {
        uint64_t key;
        int edge;
        int end;  // 0 for the edge's `a`, 1 for its `b`
    };
    std::vector<Edge> m_Edges;
    std::vector<Edge> m_Outline;
    std::vector<EndRef> m_Ends;
    std::vector<Vec2> m_Normals;     // per outline edge
    std::vector<Vec2> m_EndOffsets;  // per outline edge end: 2 * edge + end
};

}  // namespace engine
