// The error types of the JSON layer. Light on purpose: code that only catches these does not
// need the JSON library's header.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

// Text that is not well-formed JSON (syntax, truncation, invalid UTF-8, trailing content).
class JsonParseError : public std::runtime_error {
public:
    JsonParseError(const std::string& message, std::size_t bytePosition)
        : std::runtime_error(message), m_BytePosition(bytePosition) {}

    // Number of bytes read when the parser gave up (1-based, as the parser counts).
    std::size_t BytePosition() const { return m_BytePosition; }

private:
    std::size_t m_BytePosition;
};

// Well-formed JSON whose shape does not fit the record it is read into. The message and
// Path() name the member, e.g. "data.items[2].name".
class JsonDecodeError : public std::runtime_error {
public:
    JsonDecodeError(const std::string& message, std::string path)
        : std::runtime_error(message), m_Path(std::move(path)) {}

    // Dotted member path with [index] for list elements; empty for the top-level value.
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// A value that JSON cannot represent: a non-finite number, or text that is not UTF-8.
class JsonEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
