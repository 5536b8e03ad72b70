// An authored animation clip: keyframed properties of an object and of its descendants,
// addressed by a relative path of child names ("panel/title"; "" is the object itself).
// Loaded from JSON: {"name", "length" (seconds; the last key when absent), "wrap" ("once",
// "loop", "pingpong"), "curves": [{"path", "property" ("localScale", "localScale.x",
// "color.a", "alpha", "fillAmount", "active", "sprite", ...), "interpolation" ("linear",
// "step"), "keys": [{"t", "v"}]}]}. Immutable once loaded, shared by every
// player that holds it. Sampling is pure.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/KeyCurve.h"

namespace engine {

enum class AnimProperty { LocalPosition, LocalScale, LocalEulerAngles, Color, Alpha, FillAmount, Active, Sprite };

enum class WrapMode { Once, Loop, PingPong };

struct AnimationCurve {
    std::string path;
    AnimProperty property = AnimProperty::LocalPosition;
    // -1 for every component of a vector or colour; 0..3 for one axis (x, y, z) or channel (r, g, b, a).
    int component = -1;
    KeyCurve keys;
    // Sprite curves hold names, one per key, always stepped.
    std::vector<std::string> sprites;
};

// One curve's value at a time: `values` holds keys.Width() floats; `sprite` is set for a
// sprite curve.
struct CurveSample {
    float values[4] = {0, 0, 0, 0};
    const std::string* sprite = nullptr;
};

class AnimationClip {
public:
    // Throws AnimationFormatError naming the member at fault. `fallbackName` is used when the
    // document has no "name".
    static std::shared_ptr<AnimationClip> FromJson(const Json& document, std::string fallbackName = {});
    static std::shared_ptr<AnimationClip> FromJsonText(std::string_view text, std::string fallbackName = {});

    AnimationClip(std::string name, double length, WrapMode wrap, std::vector<AnimationCurve> curves);

    const std::string& Name() const { return m_Name; }
    double Length() const { return m_Length; }
    WrapMode Wrap() const { return m_Wrap; }
    const std::vector<AnimationCurve>& Curves() const { return m_Curves; }

    // Clip time for a time since the start of play under a wrap mode.
    double WrapTime(double time, WrapMode wrap) const;
    CurveSample SampleCurve(std::size_t curve, double clipTime) const;

private:
    std::string m_Name;
    double m_Length;
    WrapMode m_Wrap;
    std::vector<AnimationCurve> m_Curves;
};

}  // namespace engine
