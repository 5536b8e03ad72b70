// The mixer that plays through the sound device with SDL_mixer. Each playing source has a
// mixer channel of its own; channels are added as needed, so any number of sources can
// sound at once. Pitch is applied by resampling the clip when the source starts. Only one
// SdlAudioMixer may exist at a time. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

class SdlAudioMixer : public AudioMixer {
public:
    // Asks the device for `frequency`. Throws AudioError when no sound device can be opened
    // or another SdlAudioMixer exists.
    explicit SdlAudioMixer(int frequency = kDefaultFrequency);
    ~SdlAudioMixer() override;

    void Update(double unscaledDelta) override;
    bool IsSilent() const override { return false; }
    // Mixer channels made so far (they are reused, never given back to SDL_mixer).
    int AllocatedChannels() const;

    struct ChannelPool;

protected:
    std::unique_ptr<AudioVoice> CreateVoice() override;

private:
    std::shared_ptr<ChannelPool> m_Pool;
};

}  // namespace engine
