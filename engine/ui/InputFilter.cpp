/*
 * Decides which typed characters an input field takes and what value a finished edit leaves.
 * FilterTyped walks the typed UTF-8 one character at a time, drops control characters, narrows
 * full-width forms where the type converts, tests the result against the type's rule and appends
 * what passes. The rules see the text on both sides of the insertion point plus what was kept so
 * far, so a paste meets the same limits as single keystrokes. FinishedValue looks at the whole
 * text afterwards, because half-typed numbers have to be allowed during the edit.
 */
#include "engine/ui/InputFilter.h"

#include "engine/render/TextLayout.h"

namespace engine {
namespace {

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The ASCII form of a full-width character (U+FF01 to U+FF5E), the ideographic space and
// the ideographic full stop, which a Chinese IME types for '.'; other characters as they are.
char32_t Narrow(char32_t c) {
    // The full-width block follows the order of ASCII from '!' on, so one offset converts it:
    // U+FF11 gives 0x10 + 0x21 = 0x31, the digit 1.
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21;
    if (c == 0x3000) return ' ';
    if (c == 0x3002) return '.';
    return c;
}

bool Converts(InputContentType type) {
    return type != InputContentType::Standard && type != InputContentType::Password;
}

bool IsEmailCharacter(char32_t c) {
    if (IsDigit(c) || IsLetter(c)) return true;
    // '@' belongs to the set, but the limit of one per address is kept by FilterTyped.
    static constexpr std::u32string_view kSigns = U"!#$%&'*+-/=?^_`{|}~.@";
    return kSigns.find(c) != std::u32string_view::npos;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string FilterTyped(InputContentType type, std::string_view text, size_t at, std::string_view typed) {
    // substr throws for an offset past the end, so a larger one is taken as the end.
    at = std::min(at, text.size());
    std::string_view before = text.substr(0, at);
    std::string_view after = text.substr(at);
    std::string kept;
    // Whether the finished text would hold `c` anywhere, counting what is kept so far.
    auto holds = [&](char c) {
        return before.find(c) != std::string_view::npos || after.find(c) != std::string_view::npos ||
               kept.find(c) != std::string::npos;
    };
    // A sign may only start the text, once.
    auto leadingSign = [&](char c) { return before.empty() && kept.empty() && (after.empty() || after[0] != c); };
    size_t pos = 0;
    while (pos < typed.size()) {
        size_t begin = pos;
        char32_t original = DecodeUtf8(typed, pos);
        // The loop relies on DecodeUtf8 to move pos forward, also for the characters skipped here.
        if (original < 0x20 || original == 0x7F || original == 0xFFFD) continue;
        char32_t c = Converts(type) ? Narrow(original) : original;
        bool ok = true;
        switch (type) {
            case InputContentType::IntegerNumber:
                ok = IsDigit(c) || (c == '-' && leadingSign('-'));
                break;
            case InputContentType::DecimalNumber:
                // Typing 1.2.3 into an empty field keeps 1.23, since the second point finds the
                // first one in the kept part.
                ok = IsDigit(c) || (c == '-' && leadingSign('-')) || (c == '.' && !holds('.'));
                break;
            case InputContentType::Alphanumeric:
                ok = IsDigit(c) || IsLetter(c);
                break;
            case InputContentType::PhoneNumber:
                ok = IsDigit(c) || (c == '+' && leadingSign('+'));
                break;
            case InputContentType::EmailAddress:
                ok = IsEmailCharacter(c) && (c != '@' || !holds('@'));
                break;
            case InputContentType::Standard:
            case InputContentType::Password:
                break;
        }
        if (!ok) continue;
        // An unchanged character is copied as its own bytes; a narrowed one is ASCII by now and is
        // encoded anew.
        if (c == original) {
            kept.append(typed.substr(begin, pos - begin));
        } else {
            AppendUtf8(kept, c);
        }
    }
    return kept;
}

std::string FinishedValue(InputContentType type, std::string text) {
    if (type != InputContentType::IntegerNumber && type != InputContentType::DecimalNumber) return text;
    // One digit is enough; nothing is parsed or tidied, so "5." and "007" come back as they are.
    for (char c : text) {
        if (c >= '0' && c <= '9') return text;
    }
    return {};
}

}  // namespace engine
