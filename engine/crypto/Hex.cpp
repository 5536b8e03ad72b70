/*
 * Writes each byte as two digits, high half first, and reads them back the same way; both encoders
 * share one loop and differ only in the digit table.
 */
#include "engine/crypto/Hex.h"

namespace engine {
namespace {

std::string Encode(std::string_view bytes, const char* digits) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        // A plain char may be signed, and a negative value would index before the table. As
        // unsigned, 0xA7 picks digits 10 and 7, "a7".
        auto value = static_cast<unsigned char>(byte);
        out += digits[value >> 4];
        out += digits[value & 15];
    }
    return out;
}

}  // namespace

std::string HexLower(std::string_view bytes) {
    return Encode(bytes, "0123456789abcdef");
}

std::string HexUpper(std::string_view bytes) {
    return Encode(bytes, "0123456789ABCDEF");
}

std::string HexDecode(std::string_view text) {
    // Checked before the loop, which reads text[i + 1] without a bounds test.
    if (text.size() % 2 != 0)
        throw HexDecodeError("invalid hexadecimal text: odd length " + std::to_string(text.size()), text.size());
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigitValue(text[i]);
        int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            // The earlier bad digit is reported: "zz" gives 0, "1z" gives 1.
            std::size_t position = high < 0 ? i : i + 1;
            throw HexDecodeError("invalid hexadecimal text at position " + std::to_string(position), position);
        }
        out += static_cast<char>(high << 4 | low);
    }
    return out;
}

}  // namespace engine
