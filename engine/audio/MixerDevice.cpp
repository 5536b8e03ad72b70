#include "engine/audio/MixerDevice.h"

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/audio/AudioError.h"
#include "engine/audio/AudioLibraries.h"
#include "engine/audio/StderrFilter.h"

namespace engine::audio_detail {

namespace {

struct DeviceState {
    int users = 0;
    bool ownsAudioSubsystem = false;
    bool channelsClaimed = false;
    MixerFormat format;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

}  // namespace

MixerFormat AcquireMixerDevice(bool silent, int frequency) {
    DeviceState& state = State();
    if (state.users > 0) {
        ++state.users;
        return state.format;
    }
    const MixerFunctions& mixer = MixerFunctions::Get();
    // ALSA prints its own complaints (eight lines for a machine without a sound card); the
    // failure reaches the caller as an AudioError and is reported in one line.
    std::optional<StderrFilter> quiet;
    if (!silent) quiet.emplace("ALSA lib ");
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        // The driver hint is read only while the subsystem starts; put back what was there so
        // that a later real device is not forced onto the dummy driver.
        const char* previous = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        const std::string saved = previous ? previous : "";
        if (silent) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        const int result = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (silent) SDL_SetHint(SDL_HINT_AUDIODRIVER, previous ? saved.c_str() : nullptr);
        if (result != 0) throw AudioError(std::string("audio: cannot start SDL audio: ") + SDL_GetError());
        state.ownsAudioSubsystem = true;
    }
    mixer.Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Samples stay 16-bit so that clips can be resampled for pitch; rate and channel count
    // follow the device.
    if (mixer.Mix_OpenAudioDevice(frequency, AUDIO_S16SYS, 2, 1024, nullptr,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        const std::string error = Mix_GetError();
        mixer.Mix_Quit();
        if (state.ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.ownsAudioSubsystem = false;
        throw AudioError("audio: cannot open the sound device: " + error);
    }
    int opened = 0, channels = 0;
    Uint16 format = 0;
    mixer.Mix_QuerySpec(&opened, &format, &channels);
    // No channel is allocated until a source plays.
    mixer.Mix_AllocateChannels(0);
    state.format = {opened, channels};
    state.users = 1;
    return state.format;
}

bool MixerDeviceIsOpen() {
    return State().users > 0;
}

void ReleaseMixerDevice() {
    DeviceState& state = State();
    if (state.users == 0 || --state.users > 0) return;
    const MixerFunctions& mixer = MixerFunctions::Get();
    mixer.Mix_HaltChannel(-1);
    mixer.Mix_CloseAudio();
    mixer.Mix_Quit();
    if (state.ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.ownsAudioSubsystem = false;
}

bool ClaimChannels() {
    DeviceState& state = State();
    if (state.channelsClaimed) return false;
    state.channelsClaimed = true;
    return true;
}

void ReleaseChannels() {
    State().channelsClaimed = false;
}

}  // namespace engine::audio_detail
