#include "engine/crypto/Base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kStandardAlphabet[i])] = i;
    return table;
}
constexpr auto kDecodeTable = MakeDecodeTable();

std::string Encode(std::string_view bytes, const char* alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 | static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                              static_cast<std::uint8_t>(bytes[i + 2]);
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        out += alphabet[group >> 6 & 63];
        out += alphabet[group & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        if (rest == 2) out += alphabet[group >> 6 & 63];
        if (pad) out.append(rest == 1 ? 2 : 1, '=');
    }
    return out;
}

[[noreturn]] void Fail(const std::string& problem, std::size_t position) {
    throw Base64DecodeError("invalid Base64 at position " + std::to_string(position) + ": " + problem, position);
}

// `text` is standard, padded Base64; `positionOf` maps an offset in it back to the caller's
// text, so that errors name what the caller passed in.
template <class PositionOf>
std::string Decode(std::string_view text, PositionOf positionOf) {
    if (text.size() % 4 != 0) Fail("the length is not a multiple of four", positionOf(text.size()));
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::size_t dataLength = text.size() - padding;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataLength; ++i) {
        std::uint8_t value = kDecodeTable[static_cast<unsigned char>(text[i])];
        if (value == kInvalid) {
            if (text[i] == '=') Fail("padding before the end", positionOf(i));
            Fail("character not in the Base64 alphabet", positionOf(i));
        }
        group = group << 6 | value;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(group >> bits & 0xff);
        }
    }
    return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    return Encode(bytes, kStandardAlphabet, true);
}

std::string Base64Decode(std::string_view text) {
    return Decode(text, [](std::size_t position) { return position; });
}

std::string Base64UrlEncode(std::string_view bytes) {
    return Encode(bytes, kUrlAlphabet, false);
}

std::string Base64UrlDecode(std::string_view text) {
    if (text.size() % 4 == 1) Fail("a URL-safe text of length 4n+1 cannot be Base64", text.size() - 1);
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    standard.append((4 - standard.size() % 4) % 4, '=');
    std::size_t length = text.size();
    return Decode(standard, [length](std::size_t position) { return std::min(position, length); });
}

}  // namespace engine
