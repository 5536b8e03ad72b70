// The sources that the device mixer plays, summed on the audio thread: each playing voice
// adds its samples times its volume into a floating-point mix, which the PeakLimiter turns
// into the device's 16-bit output. Summing in 16 bits, as SDL_mixer's channels do, cuts
// the wave off as soon as the sources add up to full scale (four at -12 dBFS do).
// The main thread starts, pauses and stops voices; Render runs on the audio thread; a
// mutex keeps them apart for the few microseconds each takes. Internal to engine/audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/PeakLimiter.h"

namespace engine::audio_detail {

class VoiceMix {
public:
    VoiceMix(int channels, int frequency);

    int Channels() const { return m_Channels; }

    // `samples` holds `frames` interleaved frames of `channels` samples, the output's count
    // or 1 (played on every channel), and must stay valid until the voice is stopped.
    // Returns the voice's id (never 0). Throws std::invalid_argument for another count.
    std::uint64_t Start(const int16_t* samples, std::size_t frames, int channels, bool loop, float volume);
    // Forgets the voice; after this the mix no longer reads its samples.
    void Stop(std::uint64_t id);
    void SetPaused(std::uint64_t id, bool paused);
    void SetVolume(std::uint64_t id, float volume);
    // Still sounding (paused counts): false once a voice that does not loop has played to
    // its end, and for every voice once the mix is closed.
    bool Active(std::uint64_t id) const;
    // Frames played since the voice started, loops included.
    std::uint64_t FramesPlayed(std::uint64_t id) const;
    // Ends every voice; what is rendered after this is silence.
    void Close();

    // Audio thread: fills `frames` interleaved frames of `out`.
    void Render(int16_t* out, std::size_t frames);

private:
    struct Voice {
        std::uint64_t id = 0;
        const int16_t* samples = nullptr;
        std::size_t frames = 0;
        std::size_t channels = 1;
        std::size_t at = 0;
        std::uint64_t played = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };
    Voice* Find(std::uint64_t id);
    const Voice* Find(std::uint64_t id) const;

    const int m_Channels;
    mutable std::mutex m_Mutex;
    std::vector<Voice> m_Voices;
    std::vector<float> m_Mix;
    PeakLimiter m_Limiter;
    std::uint64_t m_NextId = 1;
    bool m_Closed = false;
};

}  // namespace engine::audio_detail
