// The process's one SDL_mixer device, shared by every mixer alive and closed with the last.
// Internal to engine/audio. Main thread only.
#pragma once

namespace engine::audio_detail {

struct MixerFormat {
    int frequency = 0;
    int channels = 0;
};

// Opens the device on first use at about `frequency` (the device may choose another rate),
// with the dummy driver when silent and SDL audio is not yet up; later users share it as
// it is. Throws AudioError when it cannot.
MixerFormat AcquireMixerDevice(bool silent, int frequency);
void ReleaseMixerDevice();
// Whether some mixer holds the device now.
bool MixerDeviceIsOpen();

// Only one mixer may own the playing channels at a time.
bool ClaimChannels();
void ReleaseChannels();

}  // namespace engine::audio_detail
