// A mixer for headless runs and tests: clips are decoded as usual (so their lengths are
// real) but nothing is heard. A playing source advances by each frame's unscaled time
// times its pitch and stops exactly when its clip ends (or wraps when it loops).
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

class SilentAudioMixer : public AudioMixer {
public:
    // Shares the device if one is open already; otherwise decodes to `frequency` and opens
    // the dummy output only when a WAV file needs it.
    explicit SilentAudioMixer(int frequency = kDefaultFrequency);
    ~SilentAudioMixer() override;

    void Update(double unscaledDelta) override;
    bool IsSilent() const override { return true; }
    // Sources currently sounding (paused ones included).
    int ActiveVoiceCount() const;

    struct VoiceState;

protected:
    std::unique_ptr<AudioVoice> CreateVoice() override;

private:
    std::vector<std::weak_ptr<VoiceState>> m_Voices;
};

}  // namespace engine
