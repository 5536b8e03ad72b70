/*
 * Plays clips through the device by letting the audio thread pull finished blocks from one
 * VoiceMix. A voice passes the mix a raw pointer to its samples, either the clip's own or a copy
 * resampled for pitch, and afterwards refers to them by the id it got back. RenderHook runs on the
 * audio thread and asks the mix for each buffer. The mixer and its voices share ownership of the
 * mix, so a voice may outlive the mixer. The samples belong to the voice, which must stop its
 * entry in the mix before it changes or frees them.
 */
#include "engine/audio/SdlAudioMixer.h"

#include "engine/audio/AudioLibraries.h"

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerDevice.h"
#include "engine/audio/VoiceMix.h"

namespace engine {

namespace {

// Linear resampling of interleaved 16-bit frames: pitch 2 gives half as many frames.
std::vector<int16_t> Resample(const AudioClip& clip, float pitch) {
    const auto& in = clip.Samples();
    const int channels = clip.Channels();
    const std::size_t inFrames = clip.Frames();
    const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(inFrames) / pitch));
    std::vector<int16_t> out(outFrames * channels);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double source = static_cast<double>(i) * pitch;
        const auto i0 = std::min(static_cast<std::size_t>(source), inFrames - 1);
        // Past the last frame there is nothing to blend towards, so it is repeated: 3 frames at
        // pitch 0.5 give 6, and the sixth, at 2.5, takes frame 2 for both ends.
        const auto i1 = std::min(i0 + 1, inFrames - 1);
        const double frac = source - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            const double a = in[i0 * channels + c];
            const double b = in[i1 * channels + c];
            out[i * channels + c] = static_cast<int16_t>(std::lround(a + (b - a) * frac));
        }
    }
    return out;
}

// SDL_mixer calls this first in each buffer it fills; no channel of its own ever plays.
void RenderHook(void* mix, Uint8* stream, int bytes) {
    const int channels = static_cast<audio_detail::VoiceMix*>(mix)->Channels();
    static_cast<audio_detail::VoiceMix*>(mix)->Render(
        reinterpret_cast<int16_t*>(stream),
        static_cast<std::size_t>(bytes) / (sizeof(int16_t) * static_cast<std::size_t>(channels)));
}

class SdlVoice : public AudioVoice {
public:
    SdlVoice(std::shared_ptr<audio_detail::VoiceMix> mix, int frequency)
        : m_Mix(std::move(mix)), m_Frequency(frequency) {}
    ~SdlVoice() override { Stop(); }

    void Start(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float volume) override {
        // The mix may still be reading m_Resampled on the audio thread, so the old voice has to go
        // before the buffer is cleared.
        Stop();
        // Holding the clip keeps its samples alive while the mix reads them through a bare
        // pointer.
        m_Clip = clip;
        m_Pitch = pitch;
        const std::vector<int16_t>* samples = &clip->Samples();
        m_Resampled.clear();
        if (pitch != 1.0f) {
            m_Resampled = Resample(*clip, pitch);
            samples = &m_Resampled;
        }
        m_Id = m_Mix->Start(samples->data(), samples->size() / static_cast<std::size_t>(clip->Channels()),
                            clip->Channels(), loop, volume);
    }
    void Pause() override {
        if (m_Id) m_Mix->SetPaused(m_Id, true);
    }
    void Resume() override {
        if (m_Id) m_Mix->SetPaused(m_Id, false);
    }
    void Stop() override {
        if (m_Id) m_Mix->Stop(m_Id);
        // The mix gives out no id of 0, so 0 stands for having no voice.
        m_Id = 0;
    }
    void SetVolume(float volume) override {
        if (m_Id) m_Mix->SetVolume(m_Id, volume);
    }
    bool Active() const override { return m_Id && m_Mix->Active(m_Id); }
    double Position() const override {
        if (!Active() || !m_Clip) return 0;
        // Output frames become seconds of the clip through the pitch: 96000 frames at 48000 Hz and
        // pitch 1.5 are 3 s, which in a looping 2 s clip is position 1.
        const double played = static_cast<double>(m_Mix->FramesPlayed(m_Id)) / m_Frequency * m_Pitch;
        const double length = m_Clip->Length();
        return length > 0 ? std::fmod(played, length) : 0;
    }

private:
    std::shared_ptr<audio_detail::VoiceMix> m_Mix;
    int m_Frequency;
    std::shared_ptr<AudioClip> m_Clip;
    std::vector<int16_t> m_Resampled;
    std::uint64_t m_Id = 0;
    float m_Pitch = 1;
};

}  // namespace

SdlAudioMixer::SdlAudioMixer(int frequency) : AudioMixer(false, frequency) {
    // Throwing here skips this class's destructor, so the claim of the mixer that holds the
    // channels is left alone.
    if (!audio_detail::ClaimChannels())
        throw AudioError("audio: another SdlAudioMixer already owns the mixer channels");
    m_Mix = std::make_shared<audio_detail::VoiceMix>(Channels(), Frequency());
    // The hook keeps a bare pointer to the mix, so it must be removed before m_Mix is let go.
    audio_detail::MixerFunctions::Get().Mix_HookMusic(&RenderHook, m_Mix.get());
}

SdlAudioMixer::~SdlAudioMixer() {
    // Once the hook is gone the audio thread no longer renders; sources that outlive the
    // mixer are silent no-ops.
    audio_detail::MixerFunctions::Get().Mix_HookMusic(nullptr, nullptr);
    m_Mix->Close();
    audio_detail::ReleaseChannels();
}

std::unique_ptr<AudioVoice> SdlAudioMixer::CreateVoice() {
    return std::make_unique<SdlVoice>(m_Mix, Frequency());
}

void SdlAudioMixer::Update(double) {
    // Nothing to advance: the device plays in real time and the mix reports each end.
}

}  // namespace engine
