// Keyframed curves shared by authored clips and skeleton timelines: sorted keys, each with
// a fixed number of float components, blended linearly or held (stepped). Also the JSON
// reading of keys, so that both content formats read them alike. Plain values.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace engine {

// Content that does not describe a valid clip or skeleton; the message names the member.
class AnimationFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class KeyInterpolation { Linear, Step };

class KeyCurve {
public:
    KeyCurve() = default;
    explicit KeyCurve(int width, KeyInterpolation interpolation = KeyInterpolation::Linear)
        : m_Width(width), m_Interpolation(interpolation) {}

    // Keys must come in increasing time order; throws std::invalid_argument otherwise.
    void AddKey(double time, const float* values);

    int Width() const { return m_Width; }
    KeyInterpolation Interpolation() const { return m_Interpolation; }
    std::size_t KeyCount() const { return m_Times.size(); }
    double KeyTime(std::size_t index) const { return m_Times[index]; }
    double LastTime() const { return m_Times.empty() ? 0.0 : m_Times.back(); }
    // Holds the first key before it and the last key after it. Nothing written without keys.
    void Evaluate(double time, float* out) const;
    // Index of the last key at or before `time` (0 before the first); a key within
    // kFrameTimeTolerance after `time` counts as reached.
    std::size_t KeyIndexAt(double time) const;

private:
    int m_Width = 1;
    KeyInterpolation m_Interpolation = KeyInterpolation::Linear;
    std::vector<double> m_Times;
    std::vector<float> m_Values;
};

// Reads "interpolation" ("linear" or "step"; linear when absent).
KeyInterpolation ReadInterpolation(const Json& owner, const std::string& where);
// Reads a key's value: a number when width is 1, else an array of `width` numbers; booleans
// count as 0 and 1.
void ReadKeyValue(const Json& value, int width, float* out, const std::string& where);
// Reads a non-empty array of keys [{"t", "v"}, ...] in increasing time order. With `names`
// set the values are names (a string, or null for none) collected there, one per key.
KeyCurve ReadKeys(const Json& keys, int width, KeyInterpolation interpolation, const std::string& where,
                  std::vector<std::string>* names = nullptr);

}  // namespace engine
