/*
 * Stores keys as two parallel arrays, times and flattened values, and blends between neighbours on
 * request. The JSON readers below check a document member by member and feed AddKey, passing a
 * path such as "keys[2].v" down so that an error names its place. Evaluate depends on the time
 * order that AddKey enforces, because KeyIndexAt finds its key by binary search.
 */
#include "engine/anim/KeyCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/LoopTime.h"

namespace engine {

void KeyCurve::AddKey(double time, const float* values) {
    // Equal times are accepted: two keys at 1 s make a jump, since the search lands on the later
    // one once that time is reached.
    if (!m_Times.empty() && time < m_Times.back())
        throw std::invalid_argument("KeyCurve: keys must be in increasing time order");
    m_Times.push_back(time);
    m_Values.insert(m_Values.end(), values, values + m_Width);
}

std::size_t KeyCurve::KeyIndexAt(double time) const {
    // A key counts from the frame whose clock reads its time, even a hair short of it.
    auto it = std::upper_bound(m_Times.begin(), m_Times.end(), time + kFrameTimeTolerance);
    // With keys at 0, 1 and 2, a time of 0.999995 gives index 1, as the tolerance carries it past
    // the second key; a time before the first key gives 0 rather than wrapping below zero.
    return it == m_Times.begin() ? 0 : static_cast<std::size_t>(it - m_Times.begin()) - 1;
}

void KeyCurve::Evaluate(double time, float* out) const {
    if (m_Times.empty()) return;
    const std::size_t i = KeyIndexAt(time);
    const float* a = &m_Values[i * m_Width];
    // The first test also covers a key reached early through the tolerance: its value is held,
    // where blending would give a slightly negative fraction.
    if (time <= m_Times[i] || i + 1 >= m_Times.size() || m_Interpolation == KeyInterpolation::Step) {
        // Before the first key the first one holds.
        std::copy(a, a + m_Width, out);
        return;
    }
    const float* b = &m_Values[(i + 1) * m_Width];
    const double span = m_Times[i + 1] - m_Times[i];
    // Keys of 10 at 1 s and 20 at 3 s, read at 1.5 s, give t = 0.25 and a value of 12.5.
    const float t = span > 0 ? static_cast<float>((time - m_Times[i]) / span) : 1.0f;
    for (int c = 0; c < m_Width; ++c) out[c] = a[c] + (b[c] - a[c]) * t;
}

KeyInterpolation ReadInterpolation(const Json& owner, const std::string& where) {
    if (!owner.contains("interpolation")) return KeyInterpolation::Linear;
    const Json& value = owner["interpolation"];
    if (value == "linear") return KeyInterpolation::Linear;
    if (value == "step") return KeyInterpolation::Step;
    throw AnimationFormatError(where + ".interpolation: expected \"linear\" or \"step\"");
}

namespace {
float ReadNumber(const Json& value, const std::string& where) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0f : 0.0f;
    if (!value.is_number()) throw AnimationFormatError(where + ": expected a number");
    const double number = value.get<double>();
    if (!std::isfinite(number)) throw AnimationFormatError(where + ": not a finite number");
    return static_cast<float>(number);
}
}  // namespace

void ReadKeyValue(const Json& value, int width, float* out, const std::string& where) {
    // A one-component value may also come as an array of one, which falls through to the size
    // check below.
    if (width == 1 && !value.is_array()) {
        out[0] = ReadNumber(value, where);
        return;
    }
    if (!value.is_array() || static_cast<int>(value.size()) != width)
        throw AnimationFormatError(where + ": expected an array of " + std::to_string(width) + " numbers");
    for (int c = 0; c < width; ++c) out[c] = ReadNumber(value[c], where + "[" + std::to_string(c) + "]");
}

KeyCurve ReadKeys(const Json& keys, int width, KeyInterpolation interpolation, const std::string& where,
                  std::vector<std::string>* names) {
    if (!keys.is_array() || keys.empty()) throw AnimationFormatError(where + ": expected a non-empty array of keys");
    KeyCurve curve(width, interpolation);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string at = where + "[" + std::to_string(k) + "]";
        const Json& key = keys[k];
        if (!key.is_object() || !key.contains("t") || !key["t"].is_number())
            throw AnimationFormatError(at + ".t: expected a time in seconds");
        const double t = key["t"].get<double>();
        if (!std::isfinite(t) || t < 0) throw AnimationFormatError(at + ".t: expected a time of at least 0");
        // Checked here although AddKey checks it too, so that the error is an AnimationFormatError
        // that names the key.
        if (k > 0 && t < curve.KeyTime(k - 1))
            throw AnimationFormatError(at + ".t: keys must be in increasing time order");
        if (!key.contains("v")) throw AnimationFormatError(at + ".v: missing");
        // AddKey copies `width` floats from this buffer, so the width must not exceed 4. Name keys
        // store zeros, which keeps names and key indices aligned.
        float values[4] = {0, 0, 0, 0};
        if (names) {
            const Json& v = key["v"];
            if (!v.is_string() && !v.is_null()) throw AnimationFormatError(at + ".v: expected a name or null");
            names->push_back(v.is_string() ? v.get<std::string>() : std::string());
        } else {
            ReadKeyValue(key["v"], width, values, at + ".v");
        }
        curve.AddKey(t, values);
    }
    return curve;
}

}  // namespace engine
