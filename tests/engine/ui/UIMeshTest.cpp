/*
 * Checks the UI mesh builders by geometry, without drawing anything. MeshArea measures how much a
 * mesh covers and Covers tells whether a point lies in it, so together they pin both the size of a
 * fill and the side it grows from. The fill cases run through one parameterized test, while the
 * sliced test also reads single vertices.
 */
#include "engine/ui/UIMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Adds up half the absolute cross product of two edges per triangle, so the winding does not
// matter: (0,0), (10,0), (0,10) gives |10 * 10 - 0| / 2 = 50. Overlapping triangles count twice
// and would show up as too much area.
float MeshArea(const UIMesh& mesh) {
    float area = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec2 a = mesh.vertices[mesh.indices[i]].position;
        Vec2 b = mesh.vertices[mesh.indices[i + 1]].position;
        Vec2 c = mesh.vertices[mesh.indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

struct FillCase {
    FillSettings fill;
    float area;   // of a 100 x 100 rectangle
    Vec2 inside;  // a point the filled part covers
};

class FilledImage : public ::testing::TestWithParam<FillCase> {};

// A point is inside when it lies on the same side of all three edges, whichever way the triangle
// winds. A zero counts for both sides, so points on an edge are covered.
bool Covers(const UIMesh& mesh, Vec2 p) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec2 a = mesh.vertices[mesh.indices[i]].position;
        Vec2 b = mesh.vertices[mesh.indices[i + 1]].position;
        Vec2 c = mesh.vertices[mesh.indices[i + 2]].position;
        auto side = [](Vec2 p0, Vec2 p1, Vec2 q) {
            return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        float s0 = side(a, b, p), s1 = side(b, c, p), s2 = side(c, a, p);
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
}

TEST_P(FilledImage, CoversTheFilledShareFromItsOrigin) {
    const auto& c = GetParam();
    UIMesh mesh;
    // The rectangle runs from -50 to 50 on both axes with y up, so {-40, 0} is near the left edge.
    BuildFilledMesh(mesh, RectF{-50, -50, 100, 100}, RectF{0, 0, 1, 1}, Color{}, c.fill);
    EXPECT_NEAR(MeshArea(mesh), c.area, 1.0f);
    // An empty fill has no inside point to test.
    if (c.area > 0) {
        EXPECT_TRUE(Covers(mesh, c.inside));
    }
}

// Areas are mostly the amount times 10000, but a corner wedge is not proportional. A quarter of
// the 90 degree turn is 22.5 degrees, a triangle 100 long and 100 * tan(22.5) = 41.42 wide, so
// 2071.
INSTANTIATE_TEST_SUITE_P(Fills, FilledImage,
                         ::testing::Values(FillCase{{FillMethod::Horizontal, 0, 0.3f, true}, 3000, {-40, 0}},
                                           FillCase{{FillMethod::Horizontal, 1, 0.3f, true}, 3000, {40, 0}},
                                           FillCase{{FillMethod::Vertical, 0, 0.5f, true}, 5000, {0, -40}},
                                           FillCase{{FillMethod::Vertical, 1, 0.5f, true}, 5000, {0, 40}},
                                           // From the bottom, a clockwise quarter sweeps into the lower-left.
                                           FillCase{{FillMethod::Radial360, 0, 0.25f, true}, 2500, {-30, -30}},
                                           FillCase{{FillMethod::Radial360, 0, 0.25f, false}, 2500, {30, -30}},
                                           FillCase{{FillMethod::Radial360, 2, 0.5f, true}, 5000, {30, 0}},
                                           FillCase{{FillMethod::Radial360, 0, 1.0f, true}, 10000, {45, 45}},
                                           FillCase{{FillMethod::Radial360, 0, 0.0f, true}, 0, {0, 0}},
                                           // About the bottom-left corner: clockwise starts along the left
                                           // edge, so a third of a quarter turn is a thin wedge beside it.
                                           FillCase{{FillMethod::Radial90, 0, 1.0f, true}, 10000, {45, 45}},
                                           FillCase{{FillMethod::Radial90, 0, 0.5f, true}, 5000, {-40, 40}},
                                           FillCase{{FillMethod::Radial90, 0, 0.5f, false}, 5000, {40, -40}},
                                           FillCase{{FillMethod::Radial90, 2, 0.25f, true}, 2071, {45, 20}},
                                           // About the middle of the bottom edge: clockwise starts on the left.
                                           FillCase{{FillMethod::Radial180, 0, 0.5f, true}, 5000, {-30, 20}},
                                           FillCase{{FillMethod::Radial180, 0, 0.5f, false}, 5000, {30, 20}},
                                           FillCase{{FillMethod::Radial180, 0, 1.0f, true}, 10000, {45, 45}},
                                           FillCase{{FillMethod::Radial180, 1, 0.25f, true}, 1250, {-40, 40}}));

TEST(SlicedImage, KeepsCornersAtBorderSizeAndShrinksBordersThatDoNotFit) {
    Sprite sprite;
    sprite.rect = RectF{0, 0, 30, 30};
    sprite.border = SpriteBorder{10, 10, 10, 10};
    UIMesh mesh;
    BuildSlicedMesh(mesh, RectF{0, 0, 200, 100}, sprite, 1.0f, Color{});
    // Three by three cells of two triangles each: 9 * 6 indices.
    ASSERT_EQ(mesh.indices.size(), 9u * 6u);
    EXPECT_NEAR(MeshArea(mesh), 200 * 100, 0.5f);
    // The first cell is the bottom-left corner: exactly the border's size.
    EXPECT_EQ(mesh.vertices[2].position, (Vec2{10, 10}));

    // Cleared so that the area and vertices[2] below belong to the narrow rectangle alone.
    mesh.Clear();
    BuildSlicedMesh(mesh, RectF{0, 0, 10, 100}, sprite, 1.0f, Color{});
    EXPECT_EQ(mesh.vertices[2].position.x, 5.0f);  // halved: 10 + 10 do not fit in 10
    EXPECT_NEAR(MeshArea(mesh), 10 * 100, 0.5f);
}

}  // namespace
}  // namespace engine
