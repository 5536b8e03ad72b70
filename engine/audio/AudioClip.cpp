#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <stdexcept>

#include "engine/audio/AudioError.h"
#include "engine/audio/AudioLibraries.h"

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : m_Name(std::move(name)), m_Frequency(frequency), m_Channels(channels), m_Samples(std::move(samples)) {
    if (frequency <= 0 || channels <= 0)
        throw std::invalid_argument("AudioClip: frequency and channel count must be positive");
}

AudioClip::~AudioClip() {
    // The chunk only borrows the samples; freeing it halts any channel still playing it.
    if (m_Chunk) audio_detail::MixerFunctions::Get().Mix_FreeChunk(m_Chunk);
}

Mix_Chunk* AudioClip::Chunk() const {
    if (!m_Chunk && !m_Samples.empty()) {
        m_Chunk = audio_detail::MixerFunctions::Get().Mix_QuickLoad_RAW(
            reinterpret_cast<Uint8*>(const_cast<int16_t*>(m_Samples.data())),
            static_cast<Uint32>(m_Samples.size() * sizeof(int16_t)));
        if (!m_Chunk) throw AudioError("audio: cannot wrap clip '" + m_Name + "': " + SDL_GetError());
    }
    return m_Chunk;
}

}  // namespace engine
