/*
 * Describes component classes to a registry field by field, with checks that reject a bad value by
 * throwing FieldValueError, and turns picture assets into sprites. RegisterInputComponentTypes
 * passes SpriteFromPicture along for the Sprite asset type and attaches the check from
 * KnownSortingLayer to both layer-name fields. The renderer is looked up when a picture is
 * converted, while the layer names are read during registration itself.
 */
#include "engine/input/InputComponentTypes.h"

#include <SDL.h>

#include <stdexcept>

#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/Application.h"
#include "engine/input/Camera2D.h"
#include "engine/input/HitArea2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// Uploads the picture as a texture, gives the texture a way to fetch its alpha later, then drops
// the decoded pixels. An asset that is not a picture gives null; a missing renderer or a failed
// surface throws FieldValueError.
std::shared_ptr<Sprite> SpriteFromPicture(const std::shared_ptr<Asset>& asset) {
    auto* picture = dynamic_cast<const PictureAsset*>(asset.get());
    if (!picture) return nullptr;
    auto* renderer = Application::Require("loading a sprite").Services().Find<Renderer>();
    if (!renderer) throw FieldValueError("a sprite needs the application's renderer (install the UI system first)");
    const Picture& pixels = picture->GetPicture();
    // The surface borrows the decoded pixels for the upload only.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height,
                                           32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw FieldValueError("cannot take the picture \"" + asset->Address() + "\": " + SDL_GetError());
    std::shared_ptr<Texture> texture;
    try {
        texture = renderer->CreateTexture(surface);
    } catch (...) {
        // The surface is a raw SDL pointer, so it has to be freed here before the exception
        // travels on.
        SDL_FreeSurface(surface);
        throw;
    }
    SDL_FreeSurface(surface);
    // The alpha is made when a mask first asks for it, from the file read again: drawing reads
    // only the texture from here on.
    texture->SetAlphaSource([asset] {
        const auto& source = static_cast<const PictureAsset&>(*asset);
        // Noted before GetPicture, which may load the pixels: they are released afterwards only if
        // they were not held already, so another user of them does not lose them.
        bool held = source.HoldsPixels();
        const Picture& again = source.GetPicture();
        // The texture was made at the recorded size, so alpha from a picture of another size would
        // not line up with it.
        if (again.width != source.Width() || again.height != source.Height()) {
            if (!held) source.ReleasePixels();
            throw std::runtime_error("the picture \"" + source.Address() +
                                     "\" changed in its folder since it was shown");
        }
        auto alpha = AlphaMap::FromPixels(again.rgba.data(), again.width, again.height, again.width * 4, 3);
        if (!held) source.ReleasePixels();
        return alpha;
    });
    // Must follow the upload and SDL_FreeSurface, because the surface points into these pixels.
    picture->ReleasePixels();
    return Sprite::FromTexture(std::move(texture), asset->Address());
}

}  // namespace

std::function<void(const std::string&)> KnownSortingLayer() {
    return [layers = SortingLayers::Current().Names()](const std::string& name) {
        std::string known;
        for (const auto& layer : layers) {
            if (layer == name) return;
            // The list for the error message grows during the search. With layers Default and UI,
            // the name Foo is reported as not a drawing layer (Default, UI).
            known += (known.empty() ? "" : ", ") + layer;
        }
        throw FieldValueError("\"" + name + "\" is not a drawing layer (" + known + ")");
    };
}

void RegisterInputComponentTypes(ComponentRegistry& registry) {
    registry.RegisterAssetType<Sprite>("Sprite", {AssetKind::Picture}, &SpriteFromPicture);

    registry.Register<Camera2D>("Camera2D")
        .Base<Behaviour>()
        .Field("orthographicSize", &Camera2D::orthographicSize)
        .Field("isMain", &Camera2D::isMain)
        .Field("backgroundColor", &Camera2D::backgroundColor);
    registry.Register<SpriteRenderer>("SpriteRenderer")
        .Base<Behaviour>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingLayerName", &SpriteRenderer::sortingLayerName, KnownSortingLayer())
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
    registry.Register<SortingGroup>("SortingGroup")
        .Base<Behaviour>()
        .Field("sortingLayerName", &SortingGroup::sortingLayerName, KnownSortingLayer())
        .Field("sortingOrder", &SortingGroup::sortingOrder);
    // The fields the three shapes share, layer and offset, are described once here, and each shape
    // below names this type as its base and adds its own measure. Layers 0 and 31 pass the check;
    // -1 and 32 throw.
    registry.RegisterAbstract<HitArea2D>("HitArea2D")
        .Base<Behaviour>()
        .Field("layer", &HitArea2D::layer,
               [](int layer) {
                   // Query masks have 32 bits; an area outside them could never be found.
                   if (layer < 0 || layer > 31)
                       throw FieldValueError("the layer " + std::to_string(layer) + " is not between 0 and 31");
               })
        .Field("offset", &HitArea2D::offset);
    registry.Register<BoxHitArea2D>("BoxHitArea2D").Base<HitArea2D>().Field("size", &BoxHitArea2D::size);
    registry.Register<CircleHitArea2D>("CircleHitArea2D").Base<HitArea2D>().Field("radius", &CircleHitArea2D::radius);
    registry.Register<PolygonHitArea2D>("PolygonHitArea2D")
        .Base<HitArea2D>()
        .Field("points", &PolygonHitArea2D::points);
}

}  // namespace engine
