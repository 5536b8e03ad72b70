// The mixer that plays through the sound device opened with SDL_mixer. The sources are
// summed by the engine itself (VoiceMix) in SDL_mixer's music hook, in floating point and
// under a peak limiter, so that any number of sources can sound at once without clipping.
// Pitch is applied by resampling the clip when the source starts. Only one SdlAudioMixer
// may exist at a time. Main thread only.
#pragma once

#include <memory>

#include "engine/audio/AudioMixer.h"

namespace engine {

namespace audio_detail {
class VoiceMix;
}

class SdlAudioMixer : public AudioMixer {
public:
    // Asks the device for `frequency`. Throws AudioError when no sound device can be opened
    // or another SdlAudioMixer exists.
    explicit SdlAudioMixer(int frequency = kDefaultFrequency);
    ~SdlAudioMixer() override;

    void Update(double unscaledDelta) override;
    bool IsSilent() const override { return false; }

protected:
    std::unique_ptr<AudioVoice> CreateVoice() override;

private:
    std::shared_ptr<audio_detail::VoiceMix> m_Mix;
};

}  // namespace engine
