// The error types of the crypto layer. Byte strings throughout the layer are std::string
// (or std::string_view) holding raw bytes.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

// A cipher or digest could not run (wrong key or IV length, OpenSSL failure, a provider
// missing) or a cipher text did not decrypt (wrong length, wrong padding).
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is not valid Base64 or hexadecimal. Position() is the 0-based offset of the
// first offending character in the text as given (or its length, when it is truncated).
class TextDecodeError : public std::runtime_error {
public:
    TextDecodeError(const std::string& message, std::size_t position)
        : std::runtime_error(message), m_Position(position) {}
    std::size_t Position() const { return m_Position; }

private:
    std::size_t m_Position;
};

class Base64DecodeError : public TextDecodeError {
public:
    using TextDecodeError::TextDecodeError;
};

class HexDecodeError : public TextDecodeError {
public:
    using TextDecodeError::TextDecodeError;
};

}  // namespace engine
