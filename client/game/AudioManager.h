// The game's music and sound effects: one music source, pooled effect sources (at most three
// kept idle), clips loaded once per path and kept for the process, and the three stored
// volumes "mainVolume", "musicVolume" and "soundVolume" (each clamped to 0..1, written on every
// assignment). A scene singleton kept across scene loads. Main thread only; the play tasks hold
// the manager, and the engine's mixer must outlive it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/framework/MonoSingleton.h"
#include "engine/async/Task.h"

namespace engine {
class AudioClip;
class AudioSource;
class Tween;
}  // namespace engine

struct AudioInfo {
    std::string path;
    std::shared_ptr<engine::AudioClip> clip;
};

class AudioManager : public MonoSingleton<AudioManager> {
public:
    static constexpr int poolCount = 3;
    static constexpr float kFadeSeconds = 0.5f;

    void PlayMusic(std::string path, bool loop);
    engine::Task<> PlayMusicAsync(std::string path, bool loop);
    void StopMusic();
    void PlaySound(std::string path);
    engine::Task<> PlaySoundAsync(std::string path);

    float MainVolume() const;
    void SetMainVolume(float value);
    float MusicVolume() const;
    void SetMusicVolume(float value);
    float SoundVolume() const;
    void SetSoundVolume(float value);

    engine::Task<std::shared_ptr<engine::AudioClip>> GetAudioClip(std::string path);

    // For tests and the automation of the sound switch.
    const std::string& PlayingMusic() const { return playingMusic; }
    engine::AudioSource* MusicSource() const { return m_MusicAudioSource.get(); }
    std::size_t IdleSoundSourceCount() const { return m_UnusedSoundAudioSourceList.size(); }
    std::size_t PlayingSoundSourceCount() const { return m_UsedSoundAudioSourceList.size(); }

protected:
    void OnSingletonDestory() override;

private:
    std::shared_ptr<engine::Tween> FadeMusic(float from, float to);
    engine::AudioSource& Music();
    void ReleaseSoundSource(const std::shared_ptr<engine::AudioSource>& source);

    std::map<std::string, AudioInfo> m_AudioCaches;
    std::shared_ptr<engine::AudioSource> m_MusicAudioSource;
    std::vector<std::shared_ptr<engine::AudioSource>> m_UnusedSoundAudioSourceList;
    std::vector<std::shared_ptr<engine::AudioSource>> m_UsedSoundAudioSourceList;
    std::shared_ptr<engine::Tween> m_MusicFade;
    std::string playingMusic;
};
