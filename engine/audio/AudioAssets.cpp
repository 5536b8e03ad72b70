#include "engine/audio/AudioAssets.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

Task<std::shared_ptr<AudioClip>> LoadAudioClipAsync(std::string address) {
    auto asset = co_await AssetLoader::Current().LoadAsync(address);
    if (!asset) co_return nullptr;
    auto audio = std::dynamic_pointer_cast<const AudioAsset>(asset);
    if (!audio) throw AssetLoadError("audio: '" + address + "' is not an audio file");
    // The mixer is looked up after the read: the application may have replaced it meanwhile.
    co_return AudioMixer::Current().LoadClip(address, std::string_view(audio->Bytes()));
}

}  // namespace engine
