/*
 * Plays music through one lazily created source and effects through sources that move between a
 * used and an idle list. The fire-and-forget calls start coroutines that fetch the clip from a
 * cache keyed by path and then play it; an effect's coroutine also waits for the end and gives its
 * source back. Outside fades, a source's volume is the main volume times the music or sound
 * volume, both read from the stored settings. After waiting, the play tasks check that the
 * manager's life has not ended before they touch a source, because shutdown releases them.
 */
#include "client/game/AudioManager.h"

#include <algorithm>

#include "client/resources/ResUtility.h"
#include "engine/async/Awaitables.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/storage/StoredSettings.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTasks.h"

namespace {

constexpr const char* kMainVolumeKey = "mainVolume";
constexpr const char* kMusicVolumeKey = "musicVolume";
constexpr const char* kSoundVolumeKey = "soundVolume";

engine::StoredSettings& AudioSettings() {
    return engine::Application::Require("AudioManager").Services().Get<engine::StoredSettings>();
}

// A volume that was never stored reads as full, and a stored number outside the range is clamped
// here as well, so callers can multiply the results directly.
float ReadVolume(const char* key) {
    return std::clamp(AudioSettings().GetFloat(key, 1.0f), 0.0f, 1.0f);
}

// NaN compares false with everything, so it would pass a plain clamp; it counts as silence.
float ClampVolume(float value) {
    if (!(value == value)) return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

void StoreVolume(const char* key, float value) {
    AudioSettings().SetFloat(key, value);  // a set is a committed write
}

}  // namespace

void AudioManager::OnSingletonDestory() {
    if (m_MusicFade) m_MusicFade->Kill();
    m_MusicFade.reset();
    // Sources stop when destroyed; the mixer outlives the manager.
    m_UsedSoundAudioSourceList.clear();
    m_UnusedSoundAudioSourceList.clear();
    m_MusicAudioSource.reset();
}

// Creates the source on first use. The volume setters and StopMusic test the field instead of
// calling this, so they never create a source just to adjust or stop it.
engine::AudioSource& AudioManager::Music() {
    if (!m_MusicAudioSource) m_MusicAudioSource = engine::AudioMixer::Current().CreateSource();
    return *m_MusicAudioSource;
}

float AudioManager::MainVolume() const {
    return ReadVolume(kMainVolumeKey);
}
float AudioManager::MusicVolume() const {
    return ReadVolume(kMusicVolumeKey);
}
float AudioManager::SoundVolume() const {
    return ReadVolume(kSoundVolumeKey);
}

// The sources are set from the new value directly, so storing it can come last. With music at 0.5,
// a new main volume of 0.8 puts the music source at 0.4.
void AudioManager::SetMainVolume(float value) {
    value = ClampVolume(value);
    if (m_MusicAudioSource) m_MusicAudioSource->SetVolume(MusicVolume() * value);
    const float sound = SoundVolume() * value;
    // Idle sources are updated too, because PlaySoundAsync does not set the volume again when it
    // reuses one.
    for (auto& source : m_UnusedSoundAudioSourceList) source->SetVolume(sound);
    for (auto& source : m_UsedSoundAudioSourceList) source->SetVolume(sound);
    StoreVolume(kMainVolumeKey, value);
}

void AudioManager::SetMusicVolume(float value) {
    value = ClampVolume(value);
    if (m_MusicAudioSource) m_MusicAudioSource->SetVolume(MainVolume() * value);
    StoreVolume(kMusicVolumeKey, value);
}

void AudioManager::SetSoundVolume(float value) {
    value = ClampVolume(value);
    const float sound = MainVolume() * value;
    for (auto& source : m_UnusedSoundAudioSourceList) source->SetVolume(sound);
    for (auto& source : m_UsedSoundAudioSourceList) source->SetVolume(sound);
    StoreVolume(kSoundVolumeKey, value);
}

engine::Task<std::shared_ptr<engine::AudioClip>> AudioManager::GetAudioClip(std::string path) {
    // Keeps the manager, and with it the cache, alive while the load is awaited.
    auto self = SharedFromThis<AudioManager>();
    if (auto found = m_AudioCaches.find(path); found != m_AudioCaches.end()) co_return found->second.clip;
    auto clip = co_await engine::LoadAudioClipAsync(ResUtility::GetAddressAssetPath(path));
    // Another load of the same path may have finished first; every caller gets the one cached.
    auto [entry, inserted] = m_AudioCaches.try_emplace(path, AudioInfo{path, clip});
    co_return entry->second.clip;
}

// Only one music fade is current: the previous one is killed so that two tweens don't write the
// same volume. The source is held weakly, so a running fade doesn't prolong its life.
std::shared_ptr<engine::Tween> AudioManager::FadeMusic(float from, float to) {
    if (m_MusicFade) m_MusicFade->Kill();
    std::weak_ptr<engine::AudioSource> weak = m_MusicAudioSource;
    auto fade = engine::TweenManager::Current().To<float>(
        [weak, from] {
            // The live volume is what the tween reads; `from` only stands in once the source is
            // gone.
            auto source = weak.lock();
            return source ? source->Volume() : from;
        },
        [weak](const float& volume) {
            if (auto source = weak.lock()) source->SetVolume(volume);
        },
        to, kFadeSeconds);
    m_MusicFade = fade;
    return fade;
}

void AudioManager::PlayMusic(std::string path, bool loop) {
    StartTask(&AudioManager::PlayMusicAsync, std::move(path), loop).Forget();
}

engine::Task<> AudioManager::PlayMusicAsync(std::string path, bool loop) {
    auto self = SharedFromThis<AudioManager>();
    auto& music = Music();
    // Asking for the current track again neither reloads nor fades: it resumes a paused source or
    // restarts a stopped one. StopMusic leaves playingMusic as it is, so the same path after a
    // stop also comes through here.
    if (playingMusic == path) {
        if (music.IsPaused())
            music.UnPause();
        else if (!music.IsPlaying())
            music.Play();
        music.SetVolume(MainVolume() * MusicVolume());
        co_return;
    }
    auto fadeOut = FadeMusic(music.Volume(), 0.0f);
    co_await engine::WaitForCompletion(fadeOut);
    auto clip = co_await GetAudioClip(path);
    // Shutdown resets the source that `music` refers to, so the reference must not be used past
    // this point once the life has ended.
    if (IsLifeEnded()) co_return;
    music.SetClip(clip);
    if (clip) {
        music.SetLoop(loop);
        music.SetVolume(MainVolume() * MusicVolume());
        music.Play();
        playingMusic = path;
    }
    // The fade reads its start from the source, so the volume has to be zero first for the new
    // track to rise from silence.
    music.SetVolume(0.0f);
    FadeMusic(0.0f, MainVolume() * MusicVolume());
}

void AudioManager::StopMusic() {
    if (!m_MusicAudioSource) return;
    auto fade = FadeMusic(m_MusicAudioSource->Volume(), 0.0f);
    // A weak pointer keeps the pending fade from holding the manager alive.
    std::weak_ptr<AudioManager> weak = SharedFromThis<AudioManager>();
    fade->OnComplete([weak] {
        auto self = weak.lock();
        if (!self || !self->m_MusicAudioSource) return;
        self->m_MusicAudioSource->Stop();
        // Undoes the fade once the source is silent, so the stopped source rests at its normal
        // level and not at zero.
        self->m_MusicAudioSource->SetVolume(self->MainVolume() * self->MusicVolume());
    });
}

void AudioManager::PlaySound(std::string path) {
    StartTask(&AudioManager::PlaySoundAsync, std::move(path)).Forget();
}

engine::Task<> AudioManager::PlaySoundAsync(std::string path) {
    auto self = SharedFromThis<AudioManager>();
    // A muted effect ends here, before its clip is loaded or a source is taken.
    if (SoundVolume() == 0.0f) co_return;
    auto clip = co_await GetAudioClip(path);
    if (!clip || IsLifeEnded()) co_return;
    std::shared_ptr<engine::AudioSource> source;
    if (!m_UnusedSoundAudioSourceList.empty()) {
        // A reused source keeps the volume it was last given.
        source = m_UnusedSoundAudioSourceList.front();
        m_UnusedSoundAudioSourceList.erase(m_UnusedSoundAudioSourceList.begin());
    } else {
        source = engine::AudioMixer::Current().CreateSource();
        source->SetVolume(MainVolume() * SoundVolume());
        source->SetLoop(false);
    }
    // Listed before it starts, so volume changes reach the source while it plays.
    m_UsedSoundAudioSourceList.push_back(source);
    source->SetClip(clip);
    source->SetPitch(1.0f);
    source->Play();
    // A paused effect is not finished; without the second test its source could be handed to
    // another sound during the pause.
    auto finished = engine::WaitUntil([source] { return !source->IsPlaying() && !source->IsPaused(); });
    co_await finished;
    // The lists were cleared at shutdown, and releasing now would put a source back into the idle
    // one.
    if (IsLifeEnded()) co_return;
    ReleaseSoundSource(source);
}

// Pass a pointer of your own, not an element of the used list, since the erase would invalidate it
// before the push. If five effects overlap and no new one starts, the first three to finish become
// idle and the last two are dropped.
void AudioManager::ReleaseSoundSource(const std::shared_ptr<engine::AudioSource>& source) {
    std::erase(m_UsedSoundAudioSourceList, source);
    if (m_UnusedSoundAudioSourceList.size() < static_cast<std::size_t>(poolCount))
        m_UnusedSoundAudioSourceList.push_back(source);
}
