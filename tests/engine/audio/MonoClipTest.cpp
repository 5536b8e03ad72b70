#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioMixer.h"
#include "engine/audio/VoiceMix.h"

namespace engine {
namespace {

std::vector<uint8_t> ReadFixture(const char* name) {
    std::ifstream file(std::string(AUDIO_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Renders `frames` frames of one voice on a fresh stereo mix.
std::vector<int16_t> RenderAlone(const std::vector<int16_t>& samples, int channels, std::size_t frames) {
    audio_detail::VoiceMix mix(2, 44100);
    mix.Start(samples.data(), samples.size() / static_cast<std::size_t>(channels), channels, false, 0.8f);
    std::vector<int16_t> out(frames * 2);
    mix.Render(out.data(), frames);
    return out;
}

}  // namespace

// A mono file keeps one sample a frame on a stereo mixer, at the mixer's rate and its whole
// length, where a copy per channel would take twice the memory.
TEST(MonoClips, AMonoFileStaysMonoOnAStereoMixerAtTheMixersRate) {
    for (const char* name : {"tone_0_5s.mp3", "tone_0_5s_48k.mp3"}) {
        SilentAudioMixer mixer(44100);
        ASSERT_EQ(mixer.Channels(), 2);
        auto clip = mixer.LoadClip(name, ReadFixture(name));
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_EQ(clip->Frequency(), 44100) << name;
        EXPECT_EQ(clip->Samples().size(), clip->Frames()) << name;
        EXPECT_NEAR(clip->Length(), 0.5, 0.01) << name;
    }
}

// The mix plays a mono voice on every channel exactly as it plays the same sound stored
// once per channel.
TEST(MonoClips, AMonoVoiceSoundsAsItsCopyOnEveryChannel) {
    std::vector<int16_t> mono(1000), stereo(2000);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = static_cast<int16_t>(12000 * std::sin(0.05 * static_cast<double>(i)));
        stereo[2 * i] = stereo[2 * i + 1] = mono[i];
    }
    // Past the clip's end too: both end at the same frame.
    const std::vector<int16_t> fromMono = RenderAlone(mono, 1, 1200);
    const std::vector<int16_t> fromStereo = RenderAlone(stereo, 2, 1200);
    EXPECT_EQ(fromMono, fromStereo);
    int loudest = 0;
    for (int16_t v : fromMono) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    EXPECT_GT(loudest, 8000) << "the voice was heard";

    audio_detail::VoiceMix mix(2, 44100);
    EXPECT_THROW(mix.Start(mono.data(), 333, 3, false, 1.0f), std::invalid_argument);
}

}  // namespace engine
