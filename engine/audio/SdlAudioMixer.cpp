#include "engine/audio/SdlAudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerDevice.h"

namespace engine {

struct SdlAudioMixer::ChannelPool {
    bool open = true;
    int allocated = 0;
    // A source keeps its channel until it plays again, stops or goes away, so there are
    // never more channels than sources.
    std::vector<int> free;

    int Take() {
        if (free.empty()) {
            const int grown = std::max(8, allocated * 2);
            Mix_AllocateChannels(grown);
            for (int c = grown - 1; c >= allocated; --c) free.push_back(c);
            allocated = grown;
        }
        const int channel = free.back();
        free.pop_back();
        return channel;
    }
    void Give(int channel) { free.push_back(channel); }
};

namespace {

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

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

class SdlVoice : public AudioVoice {
public:
    explicit SdlVoice(std::shared_ptr<SdlAudioMixer::ChannelPool> pool) : m_Pool(std::move(pool)) {}
    ~SdlVoice() override {
        Stop();
        FreeOwnChunk();
    }

    void Start(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float volume) override {
        Stop();
        if (!m_Pool->open) return;
        m_Clip = clip;
        m_Pitch = pitch;
        Mix_Chunk* chunk = clip->Chunk();
        if (pitch != 1.0f) {
            FreeOwnChunk();
            m_Resampled = Resample(*clip, pitch);
            if (m_Resampled.empty()) return;
            m_OwnChunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(m_Resampled.data()),
                                           static_cast<Uint32>(m_Resampled.size() * sizeof(int16_t)));
            if (!m_OwnChunk) throw AudioError(std::string("audio: cannot prepare pitched clip: ") + Mix_GetError());
            chunk = m_OwnChunk;
        }
        m_Channel = m_Pool->Take();
        Mix_Volume(m_Channel, MixVolume(volume));
        if (Mix_PlayChannel(m_Channel, chunk, loop ? -1 : 0) < 0) {
            m_Pool->Give(m_Channel);
            m_Channel = -1;
            throw AudioError(std::string("audio: cannot play '") + clip->Name() + "': " + Mix_GetError());
        }
        m_StartTicks = SDL_GetTicks64();
        m_PausedTicks = 0;
        m_PauseStart = 0;
    }
    void Pause() override {
        if (m_Channel < 0) return;
        Mix_Pause(m_Channel);
        m_PauseStart = SDL_GetTicks64();
    }
    void Resume() override {
        if (m_Channel < 0) return;
        Mix_Resume(m_Channel);
        if (m_PauseStart) m_PausedTicks += SDL_GetTicks64() - m_PauseStart;
        m_PauseStart = 0;
    }
    void Stop() override {
        if (m_Channel < 0) return;
        if (m_Pool->open) {
            Mix_HaltChannel(m_Channel);
            m_Pool->Give(m_Channel);
        }
        m_Channel = -1;
    }
    void SetVolume(float volume) override {
        if (m_Channel >= 0 && m_Pool->open) Mix_Volume(m_Channel, MixVolume(volume));
    }
    bool Active() const override { return m_Channel >= 0 && m_Pool->open && Mix_Playing(m_Channel) != 0; }
    double Position() const override {
        if (!Active() || !m_Clip) return 0;
        const Uint64 now = m_PauseStart ? m_PauseStart : SDL_GetTicks64();
        const double played = static_cast<double>(now - m_StartTicks - m_PausedTicks) / 1000.0 * m_Pitch;
        const double length = m_Clip->Length();
        return length > 0 ? std::fmod(played, length) : 0;
    }

private:
    void FreeOwnChunk() {
        if (m_OwnChunk) Mix_FreeChunk(m_OwnChunk);
        m_OwnChunk = nullptr;
    }

    std::shared_ptr<SdlAudioMixer::ChannelPool> m_Pool;
    std::shared_ptr<AudioClip> m_Clip;
    std::vector<int16_t> m_Resampled;
    Mix_Chunk* m_OwnChunk = nullptr;
    int m_Channel = -1;
    float m_Pitch = 1;
    Uint64 m_StartTicks = 0;
    Uint64 m_PausedTicks = 0;
    Uint64 m_PauseStart = 0;
};

}  // namespace

SdlAudioMixer::SdlAudioMixer(int frequency) : AudioMixer(false, frequency), m_Pool(std::make_shared<ChannelPool>()) {
    if (!audio_detail::ClaimChannels())
        throw AudioError("audio: another SdlAudioMixer already owns the mixer channels");
}

SdlAudioMixer::~SdlAudioMixer() {
    Mix_HaltChannel(-1);
    // Sources that outlive the mixer become silent no-ops instead of touching a closed device.
    m_Pool->open = false;
    audio_detail::ReleaseChannels();
}

std::unique_ptr<AudioVoice> SdlAudioMixer::CreateVoice() {
    return std::make_unique<SdlVoice>(m_Pool);
}

void SdlAudioMixer::Update(double) {
    // Nothing to advance: the device plays in real time and Mix_Playing reports the end.
}

int SdlAudioMixer::AllocatedChannels() const {
    return m_Pool->allocated;
}

}  // namespace engine
