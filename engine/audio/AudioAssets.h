// Audio clips loaded by asset address: the file is read by the application's AssetLoader
// and decoded by its AudioMixer. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"

namespace engine {

class AudioClip;

// Completes with the clip, or null when no file has the address. Fails with AssetLoadError
// when the address names something that is not audio or cannot be read, and with
// AudioError when the data does not decode.
Task<std::shared_ptr<AudioClip>> LoadAudioClipAsync(std::string address);

}  // namespace engine
