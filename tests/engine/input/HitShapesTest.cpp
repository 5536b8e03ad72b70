/*
 * Checks plain shape geometry without a scene or camera: boxes and circles include their edges,
 * and a ray gives the distance to its first contact, or an empty result on a miss.
 */
#include "engine/input/HitShapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(HitShapes, PointQueriesOnEdgesInsideAndOutside) {
    EXPECT_TRUE(BoxContains({0, 0}, {2, 4}, {1, 2}));
    EXPECT_FALSE(BoxContains({0, 0}, {2, 4}, {1.01f, 0}));
    EXPECT_TRUE(CircleContains({1, 1}, 1, {2, 1}));
    // The point is about 1.13 from the centre, outside the radius although inside the bounding
    // square.
    EXPECT_FALSE(CircleContains({1, 1}, 1, {1.8f, 1.8f}));

    // An L shape: the notch is outside although it is inside the bounding box.
    std::vector<Vec2> l{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    EXPECT_TRUE(PolygonContains(l, {0.5f, 3}));
    EXPECT_TRUE(PolygonContains(l, {3, 0.5f}));
    EXPECT_FALSE(PolygonContains(l, {3, 3}));
    // Two points enclose nothing, so even a point on the segment is outside.
    EXPECT_FALSE(PolygonContains(std::vector<Vec2>{{0, 0}, {1, 1}}, {0.5f, 0.5f}));
}

TEST(HitShapes, RaysReportTheNearestEntry) {
    Ray2D right{{-5, 0}, {1, 0}};
    EXPECT_NEAR(*RayToCircle(right, {0, 0}, 1), 4.0f, 1e-5f);
    EXPECT_NEAR(*RayToBox(right, {0, 0}, {2, 2}), 4.0f, 1e-5f);
    EXPECT_FALSE(RayToCircle(Ray2D{{-5, 3}, {1, 0}}, {0, 0}, 1));
    EXPECT_FALSE(RayToBox(Ray2D{{5, 0}, {1, 0}}, {0, 0}, {2, 2}));  // pointing away
    // A start inside the box counts as entry at distance 0.
    EXPECT_EQ(*RayToBox(Ray2D{{0.5f, 0}, {1, 0}}, {0, 0}, {2, 2}), 0.0f);
    std::vector<Vec2> triangle{{0, 0}, {2, 0}, {1, 2}};
    EXPECT_NEAR(*RayToPolygon(Ray2D{{1, -3}, {0, 1}}, triangle), 3.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
