#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine::audio_detail {

PeakLimiter::PeakLimiter(int channels, int frequency)
    : m_Channels(std::max(1, channels)),
      // About a millisecond: long enough that the gain does not step (a step clicks), short
      // enough that nobody hears the delay.
      m_Lookahead(static_cast<std::size_t>(std::max(1, frequency / 1000))),
      m_Release(static_cast<float>(1.0 - std::exp(-1.0 / (0.08 * std::max(1, frequency))))),
      m_Delay((m_Lookahead + 1) * static_cast<std::size_t>(m_Channels), 0.0f),
      m_Needed(m_Lookahead + 1, 1.0f) {}

void PeakLimiter::Process(const float* mix, int16_t* out, std::size_t frames) {
    const std::size_t window = m_Lookahead + 1;
    const auto channels = static_cast<std::size_t>(m_Channels);
    for (std::size_t f = 0; f < frames; ++f) {
        // The newest frame goes in; the oldest, m_Lookahead frames back, comes out.
        const float* in = mix + f * channels;
        float peak = 0;
        for (std::size_t c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(in[c]));
        std::copy(in, in + channels, m_Delay.begin() + static_cast<std::ptrdiff_t>(m_Head * channels));
        m_Needed[m_Head] = peak > kCeiling ? kCeiling / peak : 1.0f;
        const std::size_t oldest = (m_Head + 1) % window;
        // Each frame still ahead asks for a gain that falls in a straight line from 1,
        // m_Lookahead frames before it, to what it needs on its own: the lowest of these
        // is as high as the gain may be now.
        float allowed = 1;
        for (std::size_t k = 0; k < window; ++k) {
            const float needed = m_Needed[(oldest + k) % window];
            if (needed >= allowed) continue;
            const float ramp = static_cast<float>(k) / static_cast<float>(m_Lookahead);
            allowed = std::min(allowed, needed + (1.0f - needed) * ramp);
        }
        m_Gain = std::min(allowed, m_Gain + (1.0f - m_Gain) * m_Release);
        const float* delayed = m_Delay.data() + oldest * channels;
        for (std::size_t c = 0; c < channels; ++c) {
            // The clamp only catches rounding: the gain already keeps the peak under the ceiling.
            const float v = std::clamp(delayed[c] * m_Gain, -1.0f, 1.0f);
            out[f * channels + c] = static_cast<int16_t>(std::lround(v * 32767.0f));
        }
        m_Head = oldest;
    }
}

}  // namespace engine::audio_detail
