#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioLibraries.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/CompressedClipDecoder.h"
#include "engine/audio/MixerDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"

namespace engine {

AudioMixer::AudioMixer(bool silentDevice, int frequency) : m_SilentDevice(silentDevice) {
    if (frequency <= 0) throw std::invalid_argument("AudioMixer: the output rate must be positive");
    // A mixer that plays nothing needs the device only to decode WAV files with: opening it
    // starts SDL's audio subsystem and a device thread, and closing it waits for that thread.
    // So a silent mixer decodes MP3 and Ogg to the format it would ask of the device, and
    // opens the device only for a WAV file (or shares one that is open already).
    m_Frequency = frequency;
    m_Channels = kDeviceChannels;
    if (!silentDevice || audio_detail::MixerDeviceIsOpen()) AcquireDevice();
}

AudioMixer::~AudioMixer() {
    if (m_HasDevice) audio_detail::ReleaseMixerDevice();
}

void AudioMixer::AcquireDevice() {
    if (m_HasDevice) return;
    const auto format = audio_detail::AcquireMixerDevice(m_SilentDevice, m_Frequency);
    m_Frequency = format.frequency;
    m_Channels = format.channels;
    m_HasDevice = true;
}

namespace {
// Keeps the frame callbacks of the installed mixer, so that a replacement removes them, and
// the loading of the sound libraries, which its end waits for.
struct AudioFrameHook {
    int callbackId = 0;
    int preloadCallbackId = 0;
    std::future<void> preload;
};

// Frame callbacks of the render phase run in this order; drawing is at 0.
constexpr int kPreloadAfterDrawing = 1000;
}  // namespace

AudioMixer& AudioMixer::Install(Application& app, std::shared_ptr<AudioMixer> mixer) {
    if (!mixer) throw std::invalid_argument("AudioMixer::Install: no mixer given");
    if (auto* hook = app.Services().Find<AudioFrameHook>()) {
        app.RemoveFrameCallback(hook->callbackId);
        app.RemoveFrameCallback(hook->preloadCallbackId);
    }
    app.Services().Provide<AudioMixer>(mixer);
    std::weak_ptr<AudioMixer> weak = mixer;
    auto hook = std::make_shared<AudioFrameHook>();
    hook->callbackId = app.AddFrameCallback(
        FramePhase::Animation,
        [weak, &app] {
            if (auto live = weak.lock()) live->Update(app.Frame().unscaledDeltaTime);
        },
        20);
    // Once the first frame has been drawn, the sound libraries load on a thread of their own,
    // so that neither the start-up nor the first sound waits for them.
    hook->preloadCallbackId = app.AddFrameCallback(
        FramePhase::Render,
        [weakHook = std::weak_ptr<AudioFrameHook>(hook), &app] {
            auto live = weakHook.lock();
            if (!live) return;
            live->preload = audio_detail::PreloadAudioLibraries();
            app.RemoveFrameCallback(live->preloadCallbackId);
        },
        kPreloadAfterDrawing);
    app.Services().Provide<AudioFrameHook>(hook);
    return *mixer;
}

AudioMixer& AudioMixer::Current() {
    Application& app = Application::Require("AudioMixer");
    if (auto* mixer = app.Services().Find<AudioMixer>()) return *mixer;
    throw std::logic_error("AudioMixer: no mixer installed in the application (AudioMixer::Install)");
}

std::shared_ptr<AudioClip> AudioMixer::LoadClip(std::string name, std::span<const uint8_t> data) {
    if (data.empty()) throw AudioError("audio: clip '" + name + "' has no data");
    if (auto decoded = audio_detail::DecodeCompressedClip(name, data, m_Frequency, m_Channels))
        return std::make_shared<AudioClip>(std::move(name), m_Frequency, decoded->channels,
                                           std::move(decoded->samples));
    // SDL_mixer decodes and converts only through an open device.
    AcquireDevice();
    SDL_RWops* stream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!stream) throw AudioError("audio: cannot read clip '" + name + "': " + SDL_GetError());
    // WAV and the rarer formats: decoded and converted to the device's format in one step;
    // the stream is closed here.
    const audio_detail::MixerFunctions& mixer = audio_detail::MixerFunctions::Get();
    Mix_Chunk* chunk = mixer.Mix_LoadWAV_RW(stream, 1);
    if (!chunk) throw AudioError("audio: cannot decode clip '" + name + "': " + SDL_GetError());
    std::vector<int16_t> samples(chunk->alen / sizeof(int16_t));
    SDL_memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(int16_t));
    mixer.Mix_FreeChunk(chunk);
    return std::make_shared<AudioClip>(std::move(name), m_Frequency, m_Channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioMixer::LoadClip(std::string name, std::string_view bytes) {
    return LoadClip(std::move(name),
                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::shared_ptr<AudioClip> AudioMixer::LoadClipFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw AudioError("audio: cannot open '" + path + "'");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw AudioError("audio: cannot read '" + path + "'");
    return LoadClip(path, bytes);
}

std::shared_ptr<AudioSource> AudioMixer::CreateSource() {
    return std::make_shared<AudioSource>(CreateVoice());
}

}  // namespace engine
