// One voice of the mixer: a clip with volume, pitch and looping, played, paused and
// stopped. Any number of sources may play at once. Main thread only. Made by an
// AudioMixer, which must outlive it; destroying a source stops its sound.
//
// Pitch changes speed and tone together (pitch 2 plays an octave up in half the time). It
// and looping take effect at the next Play; volume changes apply at once.
#pragma once

#include <memory>

namespace engine {

class AudioClip;
class AudioMixer;

// How a mixer back end plays one source.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    virtual void Start(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float volume) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void SetVolume(float volume) = 0;
    // Still sounding (paused counts): false once a clip that does not loop has ended.
    virtual bool Active() const = 0;
    virtual double Position() const = 0;
};

class AudioSource {
public:
    explicit AudioSource(std::unique_ptr<AudioVoice> voice);
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource();

    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float Volume() const { return m_Volume; }
    // Must be a finite number above 0; throws std::invalid_argument otherwise.
    void SetPitch(float pitch);
    float Pitch() const { return m_Pitch; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool Loop() const { return m_Loop; }

    // Starts the clip from its beginning (restarting it if it was playing); nothing without
    // a clip.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // Playing and not paused, as callers that wait for a sound to end need.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip at the clip's own speed.
    double Time() const;

private:
    std::unique_ptr<AudioVoice> m_Voice;
    std::shared_ptr<AudioClip> m_Clip;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    bool m_Paused = false;
};

}  // namespace engine
