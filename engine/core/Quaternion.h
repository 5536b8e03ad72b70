// A rotation. Euler angles are in degrees, applied z first, then x, then y, so that a
// rotation about z alone is the 2D rotation. Plain value, any thread.
#pragma once

#include "engine/core/Vector.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion Identity() { return {}; }
    static Quaternion Euler(Vector3 degrees);
    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;
    Quaternion operator*(const Quaternion& o) const;
    Vector3 Rotate(Vector3 v) const;
};

}  // namespace engine
