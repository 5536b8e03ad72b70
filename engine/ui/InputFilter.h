// What an input field accepts, by content type: which typed characters go in where, and what
// a finished edit leaves. Typed full-width digits, letters and signs (a Chinese IME's
// full-width mode) become their ASCII forms in the number, phone, e-mail and alphanumeric
// types, so a player's digits are taken rather than dropped. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class InputContentType {
    Standard,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Password,
    PhoneNumber,
    EmailAddress,
};

// The part of `typed` that may go into `text` at byte offset `at` (a character boundary),
// converted where the type converts. Control characters never go in: the field is one line.
std::string FilterTyped(InputContentType type, std::string_view text, size_t at, std::string_view typed);

// The text an edit that ends with `text` leaves: a number with no digit in it (a lone "-",
// ".", "-.") is no number and leaves nothing.
std::string FinishedValue(InputContentType type, std::string text);

}  // namespace engine
