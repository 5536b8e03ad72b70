// A decoded sound: 16-bit PCM at the mixer's output rate, in its channel count or mono (a
// mono file stays mono; the mix plays it on every channel), with its length. Clips are
// made by an AudioMixer (MP3, OGG or WAV data) and shared by every source that plays them;
// the samples stay valid while any holder keeps the clip. Immutable after loading, so it
// may be read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return m_Name; }
    int Frequency() const { return m_Frequency; }
    int Channels() const { return m_Channels; }
    // Sample frames (one sample for every channel).
    std::size_t Frames() const { return m_Samples.size() / static_cast<std::size_t>(m_Channels); }
    // Seconds at pitch 1.
    double Length() const { return static_cast<double>(Frames()) / m_Frequency; }
    const std::vector<int16_t>& Samples() const { return m_Samples; }

private:
    std::string m_Name;
    int m_Frequency;
    int m_Channels;
    std::vector<int16_t> m_Samples;
};

}  // namespace engine
