/*
 * Checks the thin transparent band added around a triangle mesh to soften its slanted edges. Most
 * tests build a mesh, let EdgeFringe append to the same vertex and index lists, and work out from
 * the growth how many edges were banded: two vertices and six indices each. The last one renders a
 * tilted square with and without the band and counts the shades produced.
 */
#include "engine/render/EdgeFringe.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Opaque white, so the meshes differ in shape alone.
DrawVertex At(float x, float y) {
    return MakeVertex(Vec2{x, y}, Color{1, 1, 1, 1}, 0, 0);
}

// A fan of `n` slices around (cx, cy), one vertex per slice corner or one shared per corner.
void Disc(std::vector<DrawVertex>& v, std::vector<int>& i, int n, bool repeatVertices) {
    const float cx = 32, cy = 32, r = 20;
    auto corner = [&](int k) {
        // The wrap makes the last slice end on exactly the same floats as the first corner.
        // Computing a full turn instead could round differently and leave a seam that looks like
        // outline.
        float a = 2 * 3.14159265f * static_cast<float>(k % n) / static_cast<float>(n);
        return At(cx + r * std::cos(a), cy + r * std::sin(a));
    };
    if (repeatVertices) {
        for (int k = 0; k < n; ++k) {
            // Each slice brings three vertices of its own, so 24 slices give 72. Neighbours then
            // share positions but no indices, and their common spokes can be recognised by
            // position alone.
            int base = static_cast<int>(v.size());
            v.push_back(At(cx, cy));
            v.push_back(corner(k));
            v.push_back(corner(k + 1));
            i.insert(i.end(), {base, base + 1, base + 2});
        }
        return;
    }
    // Here the centre is index 0 and the rim is 1 to n, 25 vertices for 24 slices. The last slice
    // wraps round to 0, 24, 1.
    v.push_back(At(cx, cy));
    for (int k = 0; k < n; ++k) v.push_back(corner(k));
    for (int k = 0; k < n; ++k) i.insert(i.end(), {0, 1 + k, 1 + (k + 1) % n});
}

TEST(EdgeFringe, BandsOnlyTheOutlineOfADiscWhetherOrNotItSharesVertices) {
    for (bool repeat : {false, true}) {
        std::vector<DrawVertex> v;
        std::vector<int> i;
        Disc(v, i, 24, repeat);
        // Taken before Add(), which appends to these same vectors; the old sizes also mark where
        // the new vertices begin.
        size_t vertices = v.size(), indices = i.size();
        EdgeFringe fringe;
        fringe.Add(v, i);
        // One quad per rim edge; the spokes are shared by two slices and get none.
        EXPECT_EQ(v.size(), vertices + 2 * 24) << "repeat " << repeat;
        EXPECT_EQ(i.size(), indices + 6 * 24) << "repeat " << repeat;
        for (size_t k = vertices; k < v.size(); ++k) {
            float d = std::hypot(v[k].x - 32, v[k].y - 32);
            EXPECT_GT(d, 20.5f);  // outwards, about one pixel
            EXPECT_LT(d, 21.5f);
            // Zero alpha on the outer side makes the band fade from the mesh's colour to nothing.
            EXPECT_EQ(v[k].a, 0);
        }
    }
}

TEST(EdgeFringe, LeavesMeshesOfHorizontalAndVerticalEdgesAlone) {
    std::vector<DrawVertex> v{At(0, 0), At(10, 0), At(10, 10), At(0, 10)};
    // The diagonal from 0 to 2 is slanted but lies inside, shared by both triangles, so it must
    // not count as a slanted outline.
    std::vector<int> i{0, 1, 2, 0, 2, 3};
    EdgeFringe fringe;
    fringe.Add(v, i);
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(i.size(), 6u);
}

// Small meshes take shortcuts by their indices; whatever the indexing, a mesh with a slanted
// outline edge gets a band along its whole outline, one without none.
TEST(EdgeFringe, SmallMeshesBandTheirSlantedOutlineWhateverTheirIndexing) {
    const DrawVertex tilted[4] = {At(32, 10), At(54, 32), At(32, 54), At(10, 32)};
    const DrawVertex upright[4] = {At(10, 10), At(54, 10), At(54, 54), At(10, 54)};
    struct Case {
        const char* what;
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
        // How many outline edges should get a band. The right triangle expects 3 although two of
        // its sides are straight, since its one slanted side brings in the whole outline.
        size_t bandedEdges;
    };
    const Case cases[] = {
        {"tilted quad, shared diagonal", {tilted, tilted + 4}, {0, 1, 2, 0, 2, 3}, 4},
        {"tilted quad, diagonal wound the other way", {tilted, tilted + 4}, {0, 1, 2, 2, 3, 0}, 4},
        {"tilted quad, six vertices",
         {tilted[0], tilted[1], tilted[2], tilted[0], tilted[2], tilted[3]},
         {0, 1, 2, 3, 4, 5},
         4},
        {"upright quad, six vertices",
         {upright[0], upright[1], upright[2], upright[0], upright[2], upright[3]},
         {0, 1, 2, 3, 4, 5},
         0},
        {"upright quad, diagonal wound the other way", {upright, upright + 4}, {0, 1, 2, 2, 3, 0}, 0},
        {"right triangle", {At(10, 10), At(54, 10), At(10, 54)}, {0, 1, 2}, 3},
    };
    // One object serves all the cases, so nothing remembered from one mesh may affect the next.
    EdgeFringe fringe;
    for (const Case& c : cases) {
        std::vector<DrawVertex> v = c.vertices;
        std::vector<int> i = c.indices;
        fringe.Add(v, i);
        // A tilted quad with shared corners grows from 4 to 12 vertices and from 6 to 30 indices;
        // the triangle goes from 3 to 9 and from 3 to 21.
        EXPECT_EQ(v.size(), c.vertices.size() + 2 * c.bandedEdges) << c.what;
        EXPECT_EQ(i.size(), c.indices.size() + 6 * c.bandedEdges) << c.what;
    }
}

TEST(EdgeFringe, RotatedSquareDrawsWithShadedEdgesInsteadOfSteps) {
    Renderer renderer(RendererOptions{RenderMode::Offscreen, 64, 64});
    auto shades = [&](bool smooth) {
        std::vector<DrawVertex> v;
        for (int k = 0; k < 4; ++k) {
            // Starting at 0.4 radians and going round in quarter turns leaves none of the four
            // sides horizontal or vertical.
            float a = 0.4f + 3.14159265f / 2 * static_cast<float>(k);
            v.push_back(At(32 + 20 * std::cos(a), 32 + 20 * std::sin(a)));
        }
        std::vector<int> i{0, 1, 2, 0, 2, 3};
        EdgeFringe fringe;
        if (smooth) fringe.Add(v, i);
        DrawList list;
        list.AddTriangles(nullptr, v.data(), static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()));
        renderer.Render(list);
        SDL_Surface* pixels = renderer.ReadPixels();
        std::set<int> found;
        for (int y = 0; y < 64; ++y) {
            // Relies on four-byte pixels and rows of exactly 64 without padding. One channel is
            // enough, because white drawn on black gives greys.
            for (int x = 0; x < 64; ++x) found.insert(static_cast<const Uint32*>(pixels->pixels)[y * 64 + x] & 0xFF);
        }
        // The surface is the caller's to free, and the shades have already been copied into the
        // set.
        SDL_FreeSurface(pixels);
        return found.size();
    };
    EXPECT_LE(shades(false), 2u);  // black and white only: stair steps
    EXPECT_GT(shades(true), 8u);
}

}  // namespace
}  // namespace engine
