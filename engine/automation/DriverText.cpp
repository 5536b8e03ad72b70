/*
 * Turns arbitrary bytes into text fit for messages, and JSON values into ones that can be encoded.
 * A single sequence check decides what counts as valid UTF-8: excerpts write the bytes it rejects
 * as hex escapes, while the JSON side puts U+FFFD in their place. MakeEncodable edits a value in
 * place, going down through arrays and objects, and returns whether it changed anything.
 */
#include "engine/automation/DriverText.h"

#include <cmath>

namespace engine {
namespace {

// The length of the valid UTF-8 sequence at `i`, or 0 when the byte there starts none
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, or a
// sequence cut short).
std::size_t SequenceAt(std::string_view text, std::size_t i) {
    // Unsigned, because a signed char would make bytes from 0x80 up negative and break the range
    // tests.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    // Checked before any continuation byte is read, so a sequence cut short never reads past the
    // end.
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    }
    unsigned char second = byte(i + 1);
    if (lead == 0xe0 && second < 0xa0) return 0;  // overlong
    if (lead == 0xed && second > 0x9f) return 0;  // surrogate
    if (lead == 0xf0 && second < 0x90) return 0;  // overlong
    if (lead == 0xf4 && second > 0x8f) return 0;  // past U+10FFFF
    return length;
}

void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

std::string Excerpt(std::string_view text, std::size_t maxBytes, bool quoted) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = SequenceAt(text, i);
        // The limit counts input bytes, not the longer escapes, and no sequence is split: with
        // maxBytes 4, "abc" and a two-byte character give "abc... (5 bytes in all)".
        if (i + (length ? length : 1) > maxBytes) break;
        auto byte = static_cast<unsigned char>(text[i]);
        if (length == 0 || byte < 0x20 || byte == 0x7f) {
            AppendHex(out, byte);
            ++i;
            continue;
        }
        if (quoted && (byte == '"' || byte == '\\')) out += '\\';
        out.append(text.substr(i, length));
        i += length;
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

}  // namespace

std::string DriverExcerpt(std::string_view text, std::size_t maxBytes) {
    return Excerpt(text, maxBytes, false);
}

std::string DriverQuote(std::string_view text, std::size_t maxBytes) {
    return "\"" + Excerpt(text, maxBytes, true) + "\"";
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = SequenceAt(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = SequenceAt(text, i);
        if (length == 0) {
            // One U+FFFD stands for each rejected byte, so a three-byte sequence cut after two
            // yields two of them.
            out += "\xef\xbf\xbd";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

bool MakeEncodable(Json& value) {
    if (value.is_number_float()) {
        // JSON has no form for NaN or infinity, so they become null.
        if (std::isfinite(value.get<double>())) return false;
        value = nullptr;
        return true;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (IsValidUtf8(text)) return false;
        value = ValidUtf8(text);
        return true;
    }
    bool changed = false;
    if (value.is_array()) {
        // The call comes first so that || cannot skip later elements once one has changed.
        for (auto& element : value) changed = MakeEncodable(element) || changed;
    } else if (value.is_object()) {
        bool badKey = false;
        for (auto& [key, member] : value.items()) {
            badKey = badKey || !IsValidUtf8(key);
            changed = MakeEncodable(member) || changed;
        }
        if (badKey) {
            Json rebuilt = Json::object();
            // Keys cannot be changed in place, so the object is rebuilt from its cleaned members.
            // Keys that become equal collapse into one, the last visited winning.
            for (auto& [key, member] : value.items()) rebuilt[ValidUtf8(key)] = std::move(member);
            value = std::move(rebuilt);
            changed = true;
        }
    }
    return changed;
}

}  // namespace engine
