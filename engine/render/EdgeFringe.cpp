#include "engine/render/EdgeFringe.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Positions are matched at 1/64 pixel, which joins vertices that meshes repeat without
// joining distinct ones.
uint64_t PositionKey(const DrawVertex& v) {
    auto q = [](float f) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(f * 64.0f))); };
    return (static_cast<uint64_t>(q(v.x)) << 32) | q(v.y);
}

bool AxisAligned(const DrawVertex& a, const DrawVertex& b) {
    return std::fabs(a.x - b.x) < 1e-3f || std::fabs(a.y - b.y) < 1e-3f;
}

Vec2 Normalised(Vec2 v) {
    float length = v.Length();
    return length > 0 ? v / length : Vec2{};
}

// Whether an edge of exactly one triangle is slanted, found by counting: for the few edges
// of a small mesh (a picture's quad) that is quicker than the sort of the general case.
bool SmallMeshHasSlantedOutline(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices) {
    struct SmallEdge {
        uint64_t a, b;
        bool slanted;
    };
    int indexCount = static_cast<int>(indices.size()) / 3 * 3;
    // A quad as two triangles on one diagonal, (0 1 2) (0 2 3): its outline is its four sides.
    if (indexCount == 6 && indices[3] == indices[0] && indices[4] == indices[2]) {
        const DrawVertex &v0 = vertices[indices[0]], &v1 = vertices[indices[1]], &v2 = vertices[indices[2]],
                         &v3 = vertices[indices[5]];
        if (AxisAligned(v0, v1) && AxisAligned(v1, v2) && AxisAligned(v2, v3) && AxisAligned(v3, v0)) return false;
    }
    // Then without position keys: an edge that two triangles share by its indices is inside
    // the mesh wherever its ends lie, so a mesh whose only slanted edges are such (a quad and
    // its diagonal) has no slanted outline.
    bool unsharedSlant = false;
    for (int t = 0; t < indexCount && !unsharedSlant; t += 3) {
        for (int k = 0; k < 3 && !unsharedSlant; ++k) {
            int a = indices[t + k], b = indices[t + (k + 1) % 3];
            if (AxisAligned(vertices[a], vertices[b])) continue;
            bool shared = false;
            for (int u = 0; u < indexCount && !shared; u += 3) {
                if (u == t) continue;
                for (int m = 0; m < 3 && !shared; ++m) {
                    int c = indices[u + m], d = indices[u + (m + 1) % 3];
                    shared = (c == a && d == b) || (c == b && d == a);
                }
            }
            unsharedSlant = !shared;
        }
    }
    if (!unsharedSlant) return false;
    SmallEdge edges[12];
    int count = 0;
    uint64_t keys[12];
    for (int i = 0; i < indexCount; ++i) keys[i] = PositionKey(vertices[indices[i]]);
    for (int t = 0; t < indexCount; t += 3) {
        for (int k = 0; k < 3; ++k) {
            int from = t + k, to = t + (k + 1) % 3;
            if (keys[from] == keys[to]) continue;
            edges[count++] = SmallEdge{std::min(keys[from], keys[to]), std::max(keys[from], keys[to]),
                                       !AxisAligned(vertices[indices[from]], vertices[indices[to]])};
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!edges[i].slanted) continue;
        int same = 0;
        for (int j = 0; j < count; ++j) same += edges[j].a == edges[i].a && edges[j].b == edges[i].b;
        if (same == 1) return true;
    }
    return false;
}

}  // namespace

void EdgeFringe::Add(std::vector<DrawVertex>& vertices, std::vector<int>& indices, float width) {
    int triangleCount = static_cast<int>(indices.size()) / 3;
    if (triangleCount <= 4 && !SmallMeshHasSlantedOutline(vertices, indices)) return;
    m_Edges.clear();
    for (int t = 0; t < triangleCount; ++t) {
        const int* tri = &indices[3 * t];
        for (int k = 0; k < 3; ++k) {
            int a = tri[k], b = tri[(k + 1) % 3], opposite = tri[(k + 2) % 3];
            uint64_t ka = PositionKey(vertices[a]), kb = PositionKey(vertices[b]);
            if (ka == kb) continue;
            m_Edges.push_back(Edge{std::min(ka, kb), std::max(ka, kb), a, b, opposite});
        }
    }
    std::sort(m_Edges.begin(), m_Edges.end(),
              [](const Edge& x, const Edge& y) { return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB; });
    m_Outline.clear();
    bool slanted = false;
    for (size_t i = 0; i < m_Edges.size();) {
        size_t j = i + 1;
        while (j < m_Edges.size() && m_Edges[j].keyA == m_Edges[i].keyA && m_Edges[j].keyB == m_Edges[i].keyB) ++j;
        if (j - i == 1) {
            m_Outline.push_back(m_Edges[i]);
            slanted = slanted || !AxisAligned(vertices[m_Edges[i].a], vertices[m_Edges[i].b]);
        }
        i = j;
    }
    if (!slanted) return;

    // Each outline edge's outward normal points away from the rest of its triangle.
    m_Normals.clear();
    m_Ends.clear();
    for (int e = 0; e < static_cast<int>(m_Outline.size()); ++e) {
        const Edge& edge = m_Outline[e];
        const DrawVertex &a = vertices[edge.a], &b = vertices[edge.b], &c = vertices[edge.opposite];
        Vec2 n = Normalised(Vec2{-(b.y - a.y), b.x - a.x});
        if (n.x * (c.x - a.x) + n.y * (c.y - a.y) > 0) n = n * -1.0f;
        m_Normals.push_back(n);
        m_Ends.push_back(EndRef{PositionKey(a), e, 0});
        m_Ends.push_back(EndRef{PositionKey(b), e, 1});
    }
    // Where exactly two outline edges meet, both ends share one mitred offset, so the band has
    // no gap or overlap at the joint; anywhere else each edge keeps its own normal.
    m_EndOffsets.assign(m_Outline.size() * 2, Vec2{});
    std::sort(m_Ends.begin(), m_Ends.end(), [](const EndRef& x, const EndRef& y) { return x.key < y.key; });
    for (size_t i = 0; i < m_Ends.size();) {
        size_t j = i + 1;
        while (j < m_Ends.size() && m_Ends[j].key == m_Ends[i].key) ++j;
        for (size_t k = i; k < j; ++k) m_EndOffsets[2 * m_Ends[k].edge + m_Ends[k].end] = m_Normals[m_Ends[k].edge];
        if (j - i == 2) {
            Vec2 n0 = m_Normals[m_Ends[i].edge], n1 = m_Normals[m_Ends[i + 1].edge];
            Vec2 mid = Normalised(n0 + n1);
            float cosine = mid.x * n0.x + mid.y * n0.y;
            if (cosine > 0.5f) {  // sharper joints than 120 degrees keep their own normals
                Vec2 miter = mid / cosine;
                m_EndOffsets[2 * m_Ends[i].edge + m_Ends[i].end] = miter;
                m_EndOffsets[2 * m_Ends[i + 1].edge + m_Ends[i + 1].end] = miter;
            }
        }
        i = j;
    }
    for (int e = 0; e < static_cast<int>(m_Outline.size()); ++e) {
        const Edge& edge = m_Outline[e];
        DrawVertex outerA = vertices[edge.a], outerB = vertices[edge.b];
        Vec2 da = m_EndOffsets[2 * e] * width, db = m_EndOffsets[2 * e + 1] * width;
        outerA.x += da.x;
        outerA.y += da.y;
        outerA.a = 0;
        outerB.x += db.x;
        outerB.y += db.y;
        outerB.a = 0;
        int base = static_cast<int>(vertices.size());
        vertices.push_back(outerA);
        vertices.push_back(outerB);
        indices.insert(indices.end(), {edge.a, edge.b, base + 1, edge.a, base + 1, base});
    }
}

}  // namespace engine
