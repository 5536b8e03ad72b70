#include "engine/crypto/Base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint8_t kInvalid = 0xff;

using DecodeTable = std::array<std::uint8_t, 256>;

constexpr DecodeTable MakeDecodeTable(bool urlSafeToo) {
    DecodeTable table{};
    table.fill(kInvalid);
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kStandardAlphabet[i])] = i;
    if (urlSafeToo) {
        table['-'] = 62;
        table['_'] = 63;
    }
    return table;
}
constexpr DecodeTable kStandardTable = MakeDecodeTable(false);
// The URL-safe decoder accepts both alphabets.
constexpr DecodeTable kEitherTable = MakeDecodeTable(true);

std::string Encode(std::string_view bytes, const char* alphabet, bool pad) {
    std::size_t whole = bytes.size() / 3;
    std::size_t rest = bytes.size() % 3;
    std::size_t length = whole * 4 + (rest == 0 ? 0 : pad ? 4 : rest + 1);
    std::string out(length, '=');
    char* write = out.data();
    auto byteAt = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
    for (std::size_t g = 0; g < whole; ++g) {
        std::size_t i = g * 3;
        std::uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        *write++ = alphabet[group >> 18 & 63];
        *write++ = alphabet[group >> 12 & 63];
        *write++ = alphabet[group >> 6 & 63];
        *write++ = alphabet[group & 63];
    }
    if (rest > 0) {
        std::size_t i = whole * 3;
        std::uint32_t group = byteAt(i) << 16;
        if (rest == 2) group |= byteAt(i + 1) << 8;
        *write++ = alphabet[group >> 18 & 63];
        *write++ = alphabet[group >> 12 & 63];
        if (rest == 2) *write++ = alphabet[group >> 6 & 63];
        // With padding, the "=" the string was filled with stay in the last places.
    }
    return out;
}

[[noreturn]] void Fail(const std::string& problem, std::size_t position) {
    throw Base64DecodeError("invalid Base64 at position " + std::to_string(position) + ": " + problem, position);
}

// Decodes `text` followed by `appended` "=" (the padding that URL-safe text leaves out),
// which must make padded Base64 in the alphabet of `table`. `positionOf` maps an offset in
// the padded text back to the caller's text, so that errors name what the caller passed in.
template <class PositionOf>
std::string Decode(std::string_view text, const DecodeTable& table, std::size_t appended, PositionOf positionOf) {
    std::size_t total = text.size() + appended;
    if (total % 4 != 0) Fail("the length is not a multiple of four", positionOf(total));
    auto charAt = [&](std::size_t i) { return i < text.size() ? text[i] : '='; };
    std::size_t padding = 0;
    if (total > 0 && charAt(total - 1) == '=') padding = charAt(total - 2) == '=' ? 2 : 1;
    // At least the appended padding, so every data character is one of `text`.
    std::size_t dataLength = total - padding;

    auto valueAt = [&](std::size_t i) -> std::uint32_t {
        std::uint8_t value = table[static_cast<unsigned char>(text[i])];
        if (value == kInvalid) {
            if (text[i] == '=') Fail("padding before the end", positionOf(i));
            Fail("character not in the Base64 alphabet", positionOf(i));
        }
        return value;
    };
    // Whole groups of four characters make three bytes each, written in place; the last one,
    // two or three characters (before any padding) make two or one.
    std::size_t whole = dataLength / 4;
    std::size_t tail = dataLength % 4;
    std::string out(whole * 3 + (tail == 0 ? 0 : tail - 1), '\0');
    char* write = out.data();
    for (std::size_t g = 0; g < whole; ++g) {
        std::size_t i = g * 4;
        // One statement each: an error must name the first bad character of the group.
        std::uint32_t group = valueAt(i) << 18;
        group |= valueAt(i + 1) << 12;
        group |= valueAt(i + 2) << 6;
        group |= valueAt(i + 3);
        *write++ = static_cast<char>(group >> 16);
        *write++ = static_cast<char>(group >> 8 & 0xff);
        *write++ = static_cast<char>(group & 0xff);
    }
    if (tail > 0) {
        std::size_t i = whole * 4;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < tail; ++k) group |= valueAt(i + k) << (18 - 6 * k);
        for (std::size_t k = 0; k + 1 < tail; ++k) *write++ = static_cast<char>(group >> (16 - 8 * k) & 0xff);
    }
    return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    return Encode(bytes, kStandardAlphabet, true);
}

std::string Base64Decode(std::string_view text) {
    return Decode(text, kStandardTable, 0, [](std::size_t position) { return position; });
}

std::string Base64UrlEncode(std::string_view bytes) {
    return Encode(bytes, kUrlAlphabet, false);
}

std::string Base64UrlDecode(std::string_view text) {
    if (text.size() % 4 == 1) Fail("a URL-safe text of length 4n+1 cannot be Base64", text.size() - 1);
    std::size_t length = text.size();
    return Decode(text, kEitherTable, (4 - length % 4) % 4,
                  [length](std::size_t position) { return std::min(position, length); });
}

}  // namespace engine
