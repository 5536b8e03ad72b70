#include "engine/anim/AnimComponentTypes.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/ParticleSimulation.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/AssetFolder.h"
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

// An asset check that decodes, then looks for the pictures that the decoded asset names; it
// must hold no shared state.
template <class Convert, class Pictures>
std::function<void(const std::shared_ptr<Asset>&, const AssetFolder*)> CheckBy(Convert convert, Pictures names) {
    return [convert, names](const std::shared_ptr<Asset>& asset, const AssetFolder* pictures) {
        auto decoded = convert(asset);
        if (!decoded) throw FieldValueError("the asset \"" + asset->Address() + "\" is not a JSON document");
        if (!pictures) return;
        for (const std::string& name : names(*decoded)) {
            std::shared_ptr<Asset> picture;
            try {
                picture = pictures->Read(name);
            } catch (const std::exception& e) {
                throw FieldValueError("\"" + asset->Address() + "\" names the picture \"" + name + "\": " + e.what());
            }
            if (!picture || picture->Kind() != AssetKind::Picture) {
                throw FieldValueError("\"" + asset->Address() + "\" names the picture \"" + name +
                                      "\", which is not there");
            }
        }
    };
}

std::vector<std::string> NoPictures(const AnimationClip&) {
    return {};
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
    // Clips' sprite keys may be names for a page's own resolver, so only skeletons and effects,
    // whose names are pictures by address, have their pictures looked for.
    registry.RegisterAssetType<AnimationClip>("AnimationClip", {AssetKind::Json}, clipFrom,
                                              CheckBy(clipFrom, &NoPictures));
    registry.RegisterAssetType<SkeletonData>(
        "SkeletonData", {AssetKind::Json}, skeletonFrom,
        CheckBy(skeletonFrom, [](const SkeletonData& skeleton) { return skeleton.PictureNames(); }));
    registry.RegisterAssetType<ParticleSettings>(
        "ParticleSettings", {AssetKind::Json}, particlesFrom,
        CheckBy(particlesFrom, [](const ParticleSettings& settings) {
            return settings.sprite.empty() ? std::vector<std::string>{} : std::vector<std::string>{settings.sprite};
        }));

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
