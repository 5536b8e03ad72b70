/*
 * Converts between Euler degrees and quaternions, and composes and applies rotations. Euler
 * multiplies y * x * z, and EulerAngles reads that same order back through matrix entries, so the
 * two must change together.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Quaternion AxisAngle(float ax, float ay, float az, float radians) {
    float s = std::sin(radians * 0.5f);
    return {ax * s, ay * s, az * s, std::cos(radians * 0.5f)};
}

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
    if (wrapped < 0.0f) wrapped += 360.0f;
    // Rounding can land exactly on 360 for tiny negative inputs.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
    Quaternion qx = AxisAngle(1, 0, 0, degrees.x * kDegToRad);
    Quaternion qy = AxisAngle(0, 1, 0, degrees.y * kDegToRad);
    Quaternion qz = AxisAngle(0, 0, 1, degrees.z * kDegToRad);
    return (qy * qx * qz).Normalized();
}

Vector3 Quaternion::EulerAngles() const {
    // The rotation matrix of y * x * z; angles read back from its entries.
    float m02 = 2.0f * (x * z + w * y);
    float m10 = 2.0f * (x * y + w * z);
    float m11 = 1.0f - 2.0f * (x * x + z * z);
    float m12 = 2.0f * (y * z - w * x);
    float m22 = 1.0f - 2.0f * (x * x + y * y);
    float m00 = 1.0f - 2.0f * (y * y + z * z);
    float m20 = 2.0f * (x * z - w * y);
    // m12 is -sin(x); rounding can push it just past 1, where asin would give NaN.
    float ax = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float ay;
    float az;
    if (std::abs(m12) < 0.9999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // With x near 90 or -90, y and z turn about the same axis, so z is set to 0 and y takes
        // both: Euler (90, 30, 10) reads back as about (90, 20, 0).
        ay = std::atan2(-m20, m00);
        az = 0.0f;
    }
    return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

Quaternion Quaternion::Normalized() const {
    float length = std::sqrt(x * x + y * y + z * z + w * w);
    // A zero quaternion would otherwise divide by zero.
    if (length <= 0.0f) return Identity();
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::Rotate(Vector3 v) const {
    // v' = q v q*, expanded.
    float tx = 2.0f * (y * v.z - z * v.y);
    float ty = 2.0f * (z * v.x - x * v.z);
    float tz = 2.0f * (x * v.y - y * v.x);
    // With t = 2 (xyz cross v), this is v + w t + xyz cross t, which needs unit length.
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

}  // namespace engine
