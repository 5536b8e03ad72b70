/*
 * Builds animation clips from JSON and samples them. FromJson checks the document and turns each
 * entry of "curves" into a property, an optional channel and its keys, throwing
 * AnimationFormatError with the place of the fault. At playback WrapTime first maps the time of
 * play into the clip, and SampleCurve then evaluates one curve at that time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/LoopTime.h"

namespace engine {

namespace {

// One property that a curve may name, with the channels it can be split into.
struct PropertyName {
    std::string_view name;
    AnimProperty property;
    int width;                  // components of the whole property
    std::string_view channels;  // letters accepted after a dot
};

// A letter's place in the channel string becomes the curve's component, so the letters must keep
// the order in which Animation lists its targets: x, y, z and r, g, b, a. Sprite has width 0, as
// its keys hold names rather than numbers.
constexpr PropertyName kProperties[] = {
    {"localPosition", AnimProperty::LocalPosition, 3, "xyz"},
    {"localScale", AnimProperty::LocalScale, 3, "xyz"},
    {"localEulerAngles", AnimProperty::LocalEulerAngles, 3, "xyz"},
    {"color", AnimProperty::Color, 4, "rgba"},
    {"alpha", AnimProperty::Alpha, 1, ""},
    {"fillAmount", AnimProperty::FillAmount, 1, ""},
    {"active", AnimProperty::Active, 1, ""},
    {"sprite", AnimProperty::Sprite, 0, ""},
};

// "localScale.x" -> LocalScale, component 0, width 1.
void ParseProperty(const std::string& text, AnimationCurve& curve, int& width, const std::string& where) {
    const auto dot = text.find('.');
    // Without a dot the position is npos, and substr then takes the whole text.
    const std::string_view base = std::string_view(text).substr(0, dot);
    for (const auto& p : kProperties) {
        if (p.name != base) continue;
        curve.property = p.property;
        width = p.width;
        if (dot == std::string::npos) return;
        const std::string_view channel = std::string_view(text).substr(dot + 1);
        // The channel must be exactly one known letter: "color.g" gives component 1, while
        // "localScale.xy", "color." and "alpha.a" are refused.
        const auto at = channel.size() == 1 ? p.channels.find(channel[0]) : std::string_view::npos;
        if (at == std::string_view::npos)
            throw AnimationFormatError(where + ".property: \"" + text + "\" has no channel \"" + std::string(channel) +
                                       "\"");
        curve.component = static_cast<int>(at);
        width = 1;
        return;
    }
    throw AnimationFormatError(where + ".property: unknown property \"" + text + "\"");
}

WrapMode ReadWrap(const Json& document) {
    // A missing wrap means once, but a present one must be one of the three words.
    if (!document.contains("wrap")) return WrapMode::Once;
    const Json& wrap = document["wrap"];
    if (wrap == "once") return WrapMode::Once;
    if (wrap == "loop") return WrapMode::Loop;
    if (wrap == "pingpong") return WrapMode::PingPong;
    throw AnimationFormatError("wrap: expected \"once\", \"loop\" or \"pingpong\"");
}

}  // namespace

// A negative length becomes 0, which WrapTime treats as a clip with a single moment.
AnimationClip::AnimationClip(std::string name, double length, WrapMode wrap, std::vector<AnimationCurve> curves)
    : m_Name(std::move(name)), m_Length(std::max(0.0, length)), m_Wrap(wrap), m_Curves(std::move(curves)) {}

std::shared_ptr<AnimationClip> AnimationClip::FromJsonText(std::string_view text, std::string fallbackName) {
    return FromJson(ParseJson(text), std::move(fallbackName));
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& document, std::string fallbackName) {
    if (!document.is_object()) throw AnimationFormatError("clip: expected an object");
    std::string name = std::move(fallbackName);
    if (document.contains("name")) {
        if (!document["name"].is_string()) throw AnimationFormatError("name: expected a string");
        name = document["name"].get<std::string>();
    }
    if (!document.contains("curves") || !document["curves"].is_array())
        throw AnimationFormatError("curves: expected an array");
    std::vector<AnimationCurve> curves;
    double lastKey = 0;
    const Json& list = document["curves"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Leads each error message, as in "curves[2].keys", so the author of the content can find
        // the entry.
        const std::string where = "curves[" + std::to_string(i) + "]";
        const Json& c = list[i];
        if (!c.is_object()) throw AnimationFormatError(where + ": expected an object");
        AnimationCurve curve;
        if (c.contains("path")) {
            if (!c["path"].is_string()) throw AnimationFormatError(where + ".path: expected a string");
            curve.path = c["path"].get<std::string>();
        }
        if (!c.contains("property") || !c["property"].is_string())
            throw AnimationFormatError(where + ".property: expected a string");
        int width = 1;
        ParseProperty(c["property"].get<std::string>(), curve, width, where);
        // Switches and pictures cannot be blended: they hold until the next key.
        const bool discrete = curve.property == AnimProperty::Active || curve.property == AnimProperty::Sprite;
        const KeyInterpolation interpolation = discrete ? KeyInterpolation::Step : ReadInterpolation(c, where);
        if (!c.contains("keys")) throw AnimationFormatError(where + ".keys: missing");
        // A sprite's width of 0 is raised to 1 for the reader, and its names go to curve.sprites,
        // which other properties do not fill.
        curve.keys = ReadKeys(c["keys"], std::max(width, 1), interpolation, where + ".keys",
                              curve.property == AnimProperty::Sprite ? &curve.sprites : nullptr);
        lastKey = std::max(lastKey, curve.keys.LastTime());
        curves.push_back(std::move(curve));
    }
    // The latest key of all curves sets the length unless the document gives one: keys up to 1.5
    // make a clip of 1.5 seconds, and "length": 2 makes it 2.
    double length = lastKey;
    if (document.contains("length")) {
        const Json& l = document["length"];
        // The type is tested first, since get<double> throws an error of its own on a value that
        // is not a number.
        if (!l.is_number() || !std::isfinite(l.get<double>()) || l.get<double>() < 0)
            throw AnimationFormatError("length: expected a number of seconds of at least 0");
        length = l.get<double>();
    }
    return std::make_shared<AnimationClip>(std::move(name), length, ReadWrap(document), std::move(curves));
}

double AnimationClip::WrapTime(double time, WrapMode wrap) const {
    // Leaves before the loop arithmetic, which would otherwise get a period of 0.
    if (m_Length <= 0) return 0;
    switch (wrap) {
        case WrapMode::Once:
            return time >= m_Length - kFrameTimeTolerance ? m_Length : std::clamp(time, 0.0, m_Length);
        case WrapMode::Loop:
            return TimeInLoop(std::max(0.0, time), m_Length);
        case WrapMode::PingPong: {
            // One period runs forwards and back, twice the length. With length 2, time 3 lies
            // beyond the turn and gives 4 - 3 = 1, on the way back.
            const double period = TimeInLoop(std::max(0.0, time), 2 * m_Length);
            return period <= m_Length ? period : 2 * m_Length - period;
        }
    }
    return 0;
}

// The sprite in the result points into this clip's own curve, so the clip must outlive the sample;
// Animation holds a reference while it applies one. An index out of range throws.
CurveSample AnimationClip::SampleCurve(std::size_t index, double clipTime) const {
    const AnimationCurve& curve = m_Curves.at(index);
    CurveSample sample;
    curve.keys.Evaluate(clipTime, sample.values);
    // Key times and sprite names run in parallel, so the index of the key in force at this time
    // also picks the name.
    if (curve.property == AnimProperty::Sprite) sample.sprite = &curve.sprites[curve.keys.KeyIndexAt(clipTime)];
    return sample;
}

}  // namespace engine
