/*
 * Keeps a sound's settings and its pause flag, and leaves the playing to a back-end voice. Clip,
 * loop and pitch are only stored until Play hands them to the voice, while volume is forwarded at
 * once. Whether the sound has ended is asked of the voice, so a set pause flag counts only while
 * the voice is active.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioSource::AudioSource(std::unique_ptr<AudioVoice> voice) : m_Voice(std::move(voice)) {}

AudioSource::~AudioSource() {
    m_Voice->Stop();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Like swapping the tape: what was playing stops.
    if (clip != m_Clip) Stop();
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // NaN passes through std::clamp unchanged, so it is turned into silence first; 1.7 becomes 1.
    m_Volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    m_Voice->SetVolume(m_Volume);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0)
        throw std::invalid_argument("AudioSource: pitch must be a finite number above 0, got " + std::to_string(pitch));
    m_Pitch = pitch;
}

void AudioSource::Play() {
    m_Paused = false;
    // Stopping here keeps an earlier sound from playing on.
    if (!m_Clip || m_Clip->Frames() == 0) {
        m_Voice->Stop();
        return;
    }
    m_Voice->Start(m_Clip, m_Loop, m_Pitch, m_Volume);
}

void AudioSource::Pause() {
    if (!m_Voice->Active() || m_Paused) return;
    m_Paused = true;
    m_Voice->Pause();
}

void AudioSource::UnPause() {
    if (!m_Paused) return;
    m_Paused = false;
    m_Voice->Resume();
}

void AudioSource::Stop() {
    m_Paused = false;
    m_Voice->Stop();
}

bool AudioSource::IsPlaying() const {
    return !m_Paused && m_Voice->Active();
}

bool AudioSource::IsPaused() const {
    return m_Paused && m_Voice->Active();
}

double AudioSource::Time() const {
    return m_Voice->Active() ? m_Voice->Position() : 0.0;
}

}  // namespace engine
