// The last stage of the mix: sources are summed in floating point, so a sum louder than
// full scale is only a number, and this limiter brings it back under the ceiling by turning
// the gain down smoothly instead of cutting the wave off. It looks a little ahead (the
// output is delayed by that much), so the gain is already down when a loud peak arrives,
// and lets it back up over about a tenth of a second. A mix below the ceiling passes
// unchanged. One instance per output stream; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::audio_detail {

class PeakLimiter {
public:
    // Peaks are held under this fraction of full scale (about -1 dBFS).
    static constexpr float kCeiling = 0.89f;

    PeakLimiter(int channels, int frequency);

    // Limits `frames` interleaved frames of `mix` (full scale is 1) into 16-bit samples.
    void Process(const float* mix, int16_t* out, std::size_t frames);

    // Frames by which the output lags the input.
    std::size_t Latency() const { return m_Lookahead; }

private:
    int m_Channels;
    std::size_t m_Lookahead;
    float m_Release;
    float m_Gain = 1;
    // The last m_Lookahead + 1 frames in, and the gain each of them needs on its own.
    std::vector<float> m_Delay;
    std::vector<float> m_Needed;
    std::size_t m_Head = 0;
};

}  // namespace engine::audio_detail
