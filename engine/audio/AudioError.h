// The error of the audio layer: a device that cannot open, data that cannot be decoded.
#pragma once

#include <stdexcept>

namespace engine {

class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
