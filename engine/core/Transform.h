// Placement of a GameObject relative to its parent: local position, rotation (Euler degrees,
// z is the 2D rotation) and scale, and the world values derived from the parents. World
// values are computed on request. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

class Transform : public Component {
public:
    Transform() = default;

    Vector3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 position) { m_LocalPosition = position; }
    Quaternion LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quaternion rotation) { m_LocalRotation = rotation.Normalized(); }
    Vector3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { m_LocalRotation = Quaternion::Euler(degrees); }
    Vector3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 scale) { m_LocalScale = scale; }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    // The product of the scales up the hierarchy (exact without rotated, unevenly scaled parents).
    Vector3 LossyScale() const;

    Transform* Parent() const;
    // A point from this transform's local space to world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Copies the local placement of another transform (used when a Transform is replaced).
    void CopyLocalPlacement(const Transform& other);

private:
    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale = Vector3::One();
};

}  // namespace engine
