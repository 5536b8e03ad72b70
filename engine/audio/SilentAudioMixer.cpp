/*
 * Imitates playback by moving a position along each clip, without producing sound. Each voice and
 * the mixer look at the same VoiceState: the voice sets it, and Update advances it and ends it.
 * The mixer holds the states weakly, so a state dies with its voice and Update drops the expired
 * entry.
 */
#include "engine/audio/SilentAudioMixer.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

struct SilentAudioMixer::VoiceState {
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // seconds of the clip
    float pitch = 1;
    bool loop = false;
    bool active = false;
    bool paused = false;
};

namespace {

// Frame times add up in doubles: a clip must end on the frame whose clock reaches its
// length, not one frame later.
constexpr double kEndEpsilon = 1e-9;

class SilentVoice : public AudioVoice {
public:
    explicit SilentVoice(std::shared_ptr<SilentAudioMixer::VoiceState> state) : m_State(std::move(state)) {}

    void Start(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float) override {
        m_State->clip = clip;
        m_State->loop = loop;
        m_State->pitch = pitch;
        m_State->position = 0;
        m_State->active = true;
        m_State->paused = false;
    }
    void Pause() override { m_State->paused = true; }
    void Resume() override { m_State->paused = false; }
    void Stop() override {
        m_State->active = false;
        m_State->paused = false;
        m_State->position = 0;
    }
    void SetVolume(float) override {}
    bool Active() const override { return m_State->active; }
    double Position() const override { return m_State->position; }

private:
    std::shared_ptr<SilentAudioMixer::VoiceState> m_State;
};

}  // namespace

SilentAudioMixer::SilentAudioMixer(int frequency) : AudioMixer(true, frequency) {}

SilentAudioMixer::~SilentAudioMixer() = default;

std::unique_ptr<AudioVoice> SilentAudioMixer::CreateVoice() {
    auto state = std::make_shared<VoiceState>();
    m_Voices.push_back(state);
    return std::make_unique<SilentVoice>(std::move(state));
}

void SilentAudioMixer::Update(double unscaledDelta) {
    std::erase_if(m_Voices, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : m_Voices) {
        auto state = weak.lock();
        // A state becomes active in Start, which sets the clip first, so the clip can be used
        // below.
        if (!state || !state->active || state->paused) continue;
        const double length = state->clip->Length();
        state->position += unscaledDelta * state->pitch;
        // With a length of 0.5, a position of 0.4999999999 left by rounding already counts as the
        // end.
        if (state->position + kEndEpsilon < length) continue;
        // A clip of zero length ends even when it loops, since fmod by zero would give NaN.
        if (state->loop && length > 0) {
            // The overshoot carries into the next round: 2.5 s into a 2 s clip becomes 0.5.
            state->position = std::fmod(state->position, length);
            // A remainder just short of the length is a wrap that rounding missed, so it becomes
            // the start.
            if (length - state->position < kEndEpsilon) state->position = 0;
        } else {
            state->active = false;
            state->position = 0;
        }
    }
}

int SilentAudioMixer::ActiveVoiceCount() const {
    int count = 0;
    for (const auto& weak : m_Voices) {
        auto state = weak.lock();
        if (state && state->active) ++count;
    }
    return count;
}

}  // namespace engine
