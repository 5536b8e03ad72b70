// A round picture: a ring of `thickness` (or, with `fill`, a disc) cut into `segements`
// slices, of which the share `fillPercent` is drawn, mapped onto the sprite's rectangle. With
// a sprite it takes only the points on what it draws: a point in the ring's hole or outside
// the circle does not hit it. The outlines used for that are the ones of the last mesh built.
// Main thread only.
#pragma once

#include <vector>

#include "client/framework/BaseImage.h"
#include "engine/core/Vector.h"

class CircleImage : public BaseImage {
public:
    float fillPercent = 1;
    bool fill = false;
    float thickness = 5;
    int segements = 20;

    const std::vector<engine::Vector3>& InnerVertices() const { return innerVertices; }
    const std::vector<engine::Vector3>& OutterVertices() const { return outterVertices; }

    void OnPopulateMesh(engine::UIMesh& mesh, const engine::RectF& rect) override;
    bool IsRaycastLocationValid(engine::Vec2 screen) override;

    // Whether a local point is inside the outer outline and outside the inner one.
    static bool Contains(engine::Vec2 p, const std::vector<engine::Vector3>& outer,
                         const std::vector<engine::Vector3>& inner);
    // Adds to `count` how many edges of the closed outline a ray from p towards +x crosses.
    static void RayCrossing(engine::Vec2 p, const std::vector<engine::Vector3>& vertices, int& count);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<engine::Vector3> innerVertices;
    std::vector<engine::Vector3> outterVertices;
};
