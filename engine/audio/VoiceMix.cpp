/*
 * Keeps a list of voices and adds the sounding ones into one float block per Render call, which
 * the limiter turns into 16-bit output. Callers hold ids instead of pointers, because the vector
 * moves its voices as it grows and shrinks. Each method that touches the list takes the mutex, and
 * Find relies on its caller holding it. An id that is no longer listed is ignored or reads as
 * inactive with 0 frames played.
 */
#include "engine/audio/VoiceMix.h"

#include <algorithm>
#include <stdexcept>

namespace engine::audio_detail {

VoiceMix::VoiceMix(int channels, int frequency) : m_Channels(std::max(1, channels)), m_Limiter(channels, frequency) {}

VoiceMix::Voice* VoiceMix::Find(std::uint64_t id) {
    for (auto& voice : m_Voices)
        if (voice.id == id) return &voice;
    return nullptr;
}

const VoiceMix::Voice* VoiceMix::Find(std::uint64_t id) const {
    for (const auto& voice : m_Voices)
        if (voice.id == id) return &voice;
    return nullptr;
}

std::uint64_t VoiceMix::Start(const int16_t* samples, std::size_t frames, int channels, bool loop, float volume) {
    if (channels != 1 && channels != m_Channels)
        throw std::invalid_argument("a voice plays mono or the output's channel count");
    std::lock_guard lock(m_Mutex);
    Voice voice;
    voice.id = m_NextId++;
    voice.samples = samples;
    voice.frames = frames;
    voice.channels = static_cast<std::size_t>(channels);
    voice.loop = loop;
    voice.volume = std::clamp(volume, 0.0f, 1.0f);
    // An empty voice must begin as ended: if it looped, Render would take 0 frames at a time and
    // never leave its loop.
    voice.ended = m_Closed || frames == 0;
    m_Voices.push_back(voice);
    return voice.id;
}

void VoiceMix::Stop(std::uint64_t id) {
    std::lock_guard lock(m_Mutex);
    // Render holds the same lock for its whole block, so once this returns the caller may free the
    // samples.
    std::erase_if(m_Voices, [id](const Voice& v) { return v.id == id; });
}

void VoiceMix::SetPaused(std::uint64_t id, bool paused) {
    std::lock_guard lock(m_Mutex);
    if (Voice* voice = Find(id)) voice->paused = paused;
}

void VoiceMix::SetVolume(std::uint64_t id, float volume) {
    std::lock_guard lock(m_Mutex);
    if (Voice* voice = Find(id)) voice->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool VoiceMix::Active(std::uint64_t id) const {
    std::lock_guard lock(m_Mutex);
    const Voice* voice = Find(id);
    return voice && !voice->ended;
}

std::uint64_t VoiceMix::FramesPlayed(std::uint64_t id) const {
    std::lock_guard lock(m_Mutex);
    const Voice* voice = Find(id);
    return voice ? voice->played : 0;
}

void VoiceMix::Close() {
    std::lock_guard lock(m_Mutex);
    m_Closed = true;
    // The voices stay listed, so their owners can still ask about them and stop them.
    for (auto& voice : m_Voices) voice.ended = true;
}

void VoiceMix::Render(int16_t* out, std::size_t frames) {
    std::lock_guard lock(m_Mutex);
    const auto channels = static_cast<std::size_t>(m_Channels);
    m_Mix.assign(frames * channels, 0.0f);
    constexpr float kScale = 1.0f / 32768.0f;
    for (auto& voice : m_Voices) {
        if (voice.ended || voice.paused) continue;
        const float gain = voice.volume * kScale;
        std::size_t f = 0;
        while (f < frames) {
            if (voice.at >= voice.frames) {
                if (!voice.loop) {
                    voice.ended = true;
                    break;
                }
                voice.at = 0;
            }
            // Copies up to the end of the clip or of the block, whichever is nearer: a looping
            // clip of 1000 frames at 900 fills a block of 512 with 100 frames, then 412 from its
            // start.
            const std::size_t n = std::min(frames - f, voice.frames - voice.at);
            const int16_t* in = voice.samples + voice.at * voice.channels;
            float* mix = m_Mix.data() + f * channels;
            if (voice.channels == channels) {
                for (std::size_t i = 0; i < n * channels; ++i) mix[i] += static_cast<float>(in[i]) * gain;
            } else {
                // Start admits no other count, so this voice is mono and each sample goes to every
                // output channel.
                for (std::size_t i = 0; i < n; ++i) {
                    const float v = static_cast<float>(in[i]) * gain;
                    for (std::size_t c = 0; c < channels; ++c) mix[i * channels + c] += v;
                }
            }
            voice.at += n;
            voice.played += n;
            f += n;
        }
        // A clip that ends exactly with this block is over now, not one block later.
        if (!voice.loop && voice.at >= voice.frames) voice.ended = true;
    }
    // Runs even when no voice sounds, because the limiter still holds the delayed tail of earlier
    // blocks.
    m_Limiter.Process(m_Mix.data(), out, frames);
}

}  // namespace engine::audio_detail
