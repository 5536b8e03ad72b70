#include "engine/anim/AnimComponentTypes.h"

#include <filesystem>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/ParticleSimulation.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/JsonAsset.h"
#include "engine/input/Camera2D.h"
#include "engine/input/InputComponentTypes.h"

namespace engine {
namespace {

const Json* DocumentOf(const std::shared_ptr<Asset>& asset) {
    auto* json = dynamic_cast<const JsonAsset*>(asset.get());
    return json ? &json->Document() : nullptr;
}

// The decoders throw their own errors for a malformed document; the loader reports them
// with the field that referred to it.
template <class Decode>
auto Decoded(const std::shared_ptr<Asset>& asset, Decode decode) -> decltype(decode(Json{})) {
    const Json* document = DocumentOf(asset);
    if (!document) return nullptr;
    try {
        return decode(*document);
    } catch (const std::exception& e) {
        throw FieldValueError("the asset \"" + asset->Address() + "\" does not decode: " + e.what());
    }
}

// An asset check that decodes and drops the result; it must hold no shared state.
template <class Convert>
std::function<void(const std::shared_ptr<Asset>&)> CheckBy(Convert convert) {
    return [convert](const std::shared_ptr<Asset>& asset) {
        if (!convert(asset)) throw FieldValueError("the asset \"" + asset->Address() + "\" is not a JSON document");
    };
}

}  // namespace

void RegisterAnimComponentTypes(ComponentRegistry& registry) {
    if (!registry.FindType(std::type_index(typeid(Camera2D)))) RegisterInputComponentTypes(registry);

    auto clipFrom = [](const std::shared_ptr<Asset>& asset) {
        // A clip without a name of its own is called after its file.
        std::string name = std::filesystem::path(asset->Address()).stem().string();
        return Decoded(asset, [&](const Json& document) { return AnimationClip::FromJson(document, name); });
    };
    auto skeletonFrom = [](const std::shared_ptr<Asset>& asset) {
        return Decoded(asset, [](const Json& document) { return SkeletonData::FromJson(document); });
    };
    auto particlesFrom = [](const std::shared_ptr<Asset>& asset) {
        return Decoded(asset, [](const Json& document) {
            return std::make_shared<ParticleSettings>(ParticleSettings::FromJson(document));
        });
    };
    // The decoders are pure, so a document's check can run them on any thread.
    registry.RegisterAssetType<AnimationClip>("AnimationClip", {AssetKind::Json}, clipFrom, CheckBy(clipFrom));
    registry.RegisterAssetType<SkeletonData>("SkeletonData", {AssetKind::Json}, skeletonFrom, CheckBy(skeletonFrom));
    registry.RegisterAssetType<ParticleSettings>("ParticleSettings", {AssetKind::Json}, particlesFrom,
                                                 CheckBy(particlesFrom));

    registry.Register<Animation>("Animation")
        .Base<Behaviour>()
        .Field("speed", &Animation::speed)
        .Property("clips", &Animation::Clips, &Animation::SetClips);
    registry.Register<SkeletonAnimation>("SkeletonAnimation")
        .Base<Behaviour>()
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("sortingLayerName", &SkeletonAnimation::sortingLayerName, KnownSortingLayer())
        .Field("sortingOrder", &SkeletonAnimation::sortingOrder)
        .Property("skeletonData", &SkeletonAnimation::SkeletonDataShared, &SkeletonAnimation::SetSkeletonData)
        .Field("animationName", &SkeletonAnimation::animationName)
        .Field("loop", &SkeletonAnimation::loop);
    registry.Register<ParticleEmitter>("ParticleEmitter")
        .Base<Behaviour>()
        .Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("randomSeed", &ParticleEmitter::randomSeed)
        .Field("sortingLayerName", &ParticleEmitter::sortingLayerName, KnownSortingLayer())
        .Field("sortingOrder", &ParticleEmitter::sortingOrder)
        .Property("settings", &ParticleEmitter::SettingsAsset, &ParticleEmitter::SetSettingsAsset);
}

}  // namespace engine
