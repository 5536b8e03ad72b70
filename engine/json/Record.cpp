/*
 * Turns failures met while reading or writing records into exceptions whose text names the place,
 * and converts floating-point values for writing. The codecs in Record.h pass down a chain of
 * PathNode stack frames, which becomes text only once an error is thrown. The decode helpers end
 * in JsonDecodeError and the encode helper in JsonEncodeError, so none of them returns to its
 * caller.
 */
#include "engine/json/Record.h"

#include <charconv>
#include <cmath>

namespace engine::json_detail {
namespace {

const char* KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            break;
    }
    return "an invalid value";
}

// Recurses to the parent first, so the outermost name is written first although the chain starts
// at the innermost node. The nodes data, items, index 2 and name give "data.items[2].name": a dot
// goes only before a member that follows something, so a top-level list element is plain "[2]".
void AppendPath(const PathNode* path, std::string& out) {
    if (path == nullptr) return;
    AppendPath(path->parent, out);
    if (path->isIndex) {
        out += '[';
        out += std::to_string(path->index);
        out += ']';
    } else {
        if (!out.empty()) out += '.';
        out += path->member;
    }
}

// A null path is the top-level value, which has no name and is reported as "JSON value: ...".
std::string Located(const PathNode* path, std::string_view problem) {
    std::string where = PathText(path);
    std::string message = where.empty() ? std::string("JSON value") : "JSON member \"" + where + "\"";
    message += ": ";
    message += problem;
    return message;
}

}  // namespace

std::string PathText(const PathNode* path) {
    std::string out;
    AppendPath(path, out);
    return out;
}

void ThrowDecodeError(const PathNode* path, std::string_view problem) {
    throw JsonDecodeError(Located(path, problem), PathText(path));
}

// For text found in an integer member "count" the message reads: JSON member "count": expected an
// integer, found a string.
void ThrowTypeMismatch(const PathNode* path, std::string_view expected, const Json& found) {
    std::string problem = "expected ";
    problem += expected;
    problem += ", found ";
    problem += KindName(found);
    ThrowDecodeError(path, problem);
}

void ThrowEncodeError(const PathNode* path, std::string_view problem) {
    throw JsonEncodeError(Located(path, problem));
}

void EncodeFloatingPoint(float value, Json& out, const PathNode* path) {
    if (!std::isfinite(value)) ThrowEncodeError(path, "cannot write a non-finite number");
    char digits[32];
    // The range given to to_chars stops one byte short of the buffer, which leaves room for this
    // terminator.
    auto result = std::to_chars(digits, digits + sizeof digits - 1, value);
    *result.ptr = '\0';
    // The shortest float digits, read back as a double, give the double the library then
    // writes with the same short digits. from_chars, unlike strtod, ignores the locale.
    double widened = 0;
    std::from_chars(digits, result.ptr, widened);
    out = widened;
}

void EncodeFloatingPoint(double value, Json& out, const PathNode* path) {
    if (!std::isfinite(value)) ThrowEncodeError(path, "cannot write a non-finite number");
    out = value;
}

void EncodeFloatingPoint(long double value, Json& out, const PathNode* path) {
    if (!std::isfinite(value)) ThrowEncodeError(path, "cannot write a non-finite number");
    out = static_cast<double>(value);
}

}  // namespace engine::json_detail
