/*
 * Holds the parts of the field codecs that need no template: the wording of mismatch messages,
 * range-checked floats, number lists and colours. Failed reads leave through ThrowExpected, which
 * puts DescribeJson's form of the found value into the message; ReadColor instead returns false
 * and leaves the throw to its caller. ReadColor and WriteColor both divide by 255 in the same way,
 * and the exact round trip of hex colours depends on that.
 */
#include "engine/assets/FieldCodec.h"

#include <cstdio>

#include "engine/crypto/Hex.h"

namespace engine::field_detail {

std::string DescribeJson(const Json& value) {
    if (value.is_string()) return "the string " + DumpCompact(value);
    if (value.is_number() || value.is_boolean()) return "the value " + DumpCompact(value);
    if (value.is_null()) return "null";
    std::string text = DumpCompact(value);
    // 41 bytes become 37 plus three dots, 40 in all, so a large list or object cannot flood a
    // message.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(value.is_array() ? "the list " : "the object ") + text;
}

void ThrowExpected(std::string_view expected, const Json& found) {
    throw FieldValueError("expected " + std::string(expected) + ", found " + DescribeJson(found));
}

Json EncodeFloat(float value) {
    Json out;
    json_detail::EncodeFloatingPoint(value, out, nullptr);
    return out;
}

float ReadFloat(const Json& value) {
    if (!value.is_number()) ThrowExpected("a number", value);
    double number = value.get<double>();
    // Tested before the cast, because converting a double beyond float's range is undefined: 1e39
    // is refused, as the largest float is about 3.4e38.
    if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        ThrowExpected("a number in range", value);
    }
    return static_cast<float>(number);
}

int ReadNumbers(const Json& value, int minimum, int maximum, float* out, std::string_view expected) {
    if (!value.is_array() || static_cast<int>(value.size()) < minimum || static_cast<int>(value.size()) > maximum) {
        ThrowExpected(expected, value);
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) ThrowExpected(expected, value);
        out[i] = ReadFloat(value[i]);
    }
    return static_cast<int>(value.size());
}

bool ReadColor(const Json& value, float (&rgba)[4]) {
    rgba[3] = 1;
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
        // Two digits a step: in "#FF8000" i is 0, 2 and 4, and at i = 2 the digits 8 and 0 give
        // 128 / 255 in rgba[1].
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            int high = HexDigitValue(text[i + 1]);
            int low = HexDigitValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            rgba[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return true;
    }
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        double channel = value[i].get<double>();
        if (!(channel >= 0 && channel <= 1)) return false;
        rgba[i] = static_cast<float>(channel);
    }
    return true;
}

Json WriteColor(const float (&rgba)[4]) {
    // Hex text when every channel is a whole step of 1/255, so hand-written colours stay as
    // written; otherwise the exact numbers.
    bool bytes = true;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = static_cast<int>(std::lround(rgba[i] * 255.0f));
        // 0.5 scales to 127.5 and rounds to 128, but 128 / 255 is not 0.5, so such a colour is
        // written as numbers.
        if (rgba[i] < 0 || rgba[i] > 1 || static_cast<float>(values[i]) / 255.0f != rgba[i]) bytes = false;
    }
    if (!bytes) {
        Json out = Json::array();
        for (float channel : rgba) out.push_back(EncodeFloat(channel));
        return out;
    }
    // Room for the hash, eight digits and the closing zero.
    char text[10];
    if (values[3] == 255) {
        std::snprintf(text, sizeof text, "#%02X%02X%02X", values[0], values[1], values[2]);
    } else {
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", values[0], values[1], values[2], values[3]);
    }
    return std::string(text);
}

}  // namespace engine::field_detail
