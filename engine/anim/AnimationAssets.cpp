/*
 * Loads clips, skeletons and particle settings in the same two steps: LoadDocument awaits the
 * asset and checks that it is JSON, then ParseNamed runs the decoder of that kind. An address
 * without an asset gives an empty result, while wrong content throws.
 */
#include "engine/anim/AnimationAssets.h"

#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonAsset.h"

namespace engine {

namespace {

// Takes the address by reference across a suspension. That holds because each caller keeps its own
// copy, a by-value parameter in its coroutine frame, and awaits this task at once.
Task<std::shared_ptr<const JsonAsset>> LoadDocument(const std::string& address) {
    auto asset = co_await AssetLoader::Current().LoadAsync(address);
    if (!asset) co_return nullptr;
    auto document = std::dynamic_pointer_cast<const JsonAsset>(asset);
    if (!document) throw AssetLoadError("animation: '" + address + "' is not a JSON document");
    co_return document;
}

// Parses with the address in front of any format error, so the message says which file.
template <class Parse>
auto ParseNamed(const std::string& address, Parse parse) {
    try {
        return parse();
    } catch (const AnimationFormatError& e) {
        // Format errors alone are reworded; other exceptions pass through unchanged.
        throw AnimationFormatError(address + ": " + e.what());
    }
}

// The folder is cut off first, so a dot in a folder's name does not count, and then the last dot
// ends the stem: "anim/walk.v2.json" gives "walk.v2".
std::string StemOf(const std::string& address) {
    const auto slash = address.find_last_of('/');
    std::string stem = slash == std::string::npos ? address : address.substr(slash + 1);
    const auto dot = stem.find_last_of('.');
    return dot == std::string::npos ? stem : stem.substr(0, dot);
}

}  // namespace

Task<std::shared_ptr<const AnimationClip>> LoadAnimationClipAsync(std::string address) {
    auto document = co_await LoadDocument(address);
    if (!document) co_return nullptr;
    co_return ParseNamed(address, [&] { return AnimationClip::FromJson(document->Document(), StemOf(address)); });
}

Task<std::shared_ptr<const SkeletonData>> LoadSkeletonAsync(std::string address) {
    auto document = co_await LoadDocument(address);
    if (!document) co_return nullptr;
    co_return ParseNamed(address, [&] { return SkeletonData::FromJson(document->Document()); });
}

Task<std::optional<ParticleSettings>> LoadParticleSettingsAsync(std::string address) {
    auto document = co_await LoadDocument(address);
    if (!document) co_return std::nullopt;
    co_return ParseNamed(address, [&] { return ParticleSettings::FromJson(document->Document()); });
}

}  // namespace engine
