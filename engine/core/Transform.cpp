/*
 * Derives world placement by recursing through the parents on each call. Only local values are
 * stored, so moving a parent needs no update of its children, and the cost of a world value grows
 * with depth. World setters convert through the parent's placement at that moment, so a later move
 * of the parent carries the child along.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

// Null for an unattached transform as well as for a root object; in both cases callers take local
// values as world values.
Transform* Transform::Parent() const {
    if (!IsAttached()) return nullptr;
    GameObject* parent = GetGameObject().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotation, then offset: with scale 2, no rotation and position (10, 0, 0), the
    // point (1, 0, 0) becomes (12, 0, 0) in the parent's space.
    Vector3 inParent = m_LocalPosition + m_LocalRotation.Rotate(Vector3::Scale(m_LocalScale, local));
    Transform* parent = Parent();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* parent = Parent();
    // Outer levels are undone first, then this one in reverse order: offset, rotation, scale.
    Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    Vector3 unrotated = m_LocalRotation.Inverse().Rotate(inParent - m_LocalPosition);
    // A zero scale flattens its axis and the original coordinate is lost, so 0 is returned instead
    // of infinity or NaN.
    auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {divide(unrotated.x, m_LocalScale.x), divide(unrotated.y, m_LocalScale.y),
            divide(unrotated.z, m_LocalScale.z)};
}

Vector3 Transform::Position() const {
    Transform* parent = Parent();
    return parent ? parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(Vector3 world) {
    Transform* parent = Parent();
    m_LocalPosition = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    Transform* parent = Parent();
    return parent ? (parent->Rotation() * m_LocalRotation).Normalized() : m_LocalRotation;
}

void Transform::SetRotation(Quaternion world) {
    Transform* parent = Parent();
    // Solves parent * local = world for local; the inverse must stand on the left because
    // quaternion products do not commute.
    m_LocalRotation = (parent ? parent->Rotation().Inverse() * world : world).Normalized();
}

Vector3 Transform::LossyScale() const {
    Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), m_LocalScale) : m_LocalScale;
}

void Transform::CopyLocalPlacement(const Transform& other) {
    m_LocalPosition = other.m_LocalPosition;
    m_LocalRotation = other.m_LocalRotation;
    m_LocalScale = other.m_LocalScale;
}

}  // namespace engine
