/*
 * Builds a clip from decoded 16-bit samples, taking over the name and sample buffer it is given.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : m_Name(std::move(name)), m_Frequency(frequency), m_Channels(channels), m_Samples(std::move(samples)) {
    // Throwing here means no clip exists with a zero or negative frequency or channel count.
    if (frequency <= 0 || channels <= 0)
        throw std::invalid_argument("AudioClip: frequency and channel count must be positive");
}

}  // namespace engine
