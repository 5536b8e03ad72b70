/*
 * Draws one coloured rectangle from a sprite and computes its layout size. Drawing and measuring
 * both ask overrideSprite(), so texture, UVs and size come from the same sprite. The setters raise
 * the revision only when the value changes. Preferred sizes divide the sprite's pixel rectangle by
 * pixelsPerUnit(), and are 0 without a sprite.
 */
#include "client/framework/BaseImage.h"

#include "client/framework/SetPropertyUtilityExt.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

bool BaseImage::SetSprite(const std::shared_ptr<engine::Sprite>& value) {
    if (!SetPropertyUtilityExt::SetClass(m_Sprite, value)) return false;
    ++m_Revision;
    return true;
}

bool BaseImage::SetOverrideSprite(const std::shared_ptr<engine::Sprite>& value) {
    if (!SetPropertyUtilityExt::SetClass(m_OverrideSprite, value)) return false;
    ++m_Revision;
    return true;
}

const engine::Texture* BaseImage::MainTexture() const {
    // A sprite that has no texture also falls through to the white one.
    if (const auto& drawn = overrideSprite(); drawn && drawn->texture) return drawn->texture.get();
    if (auto* ui = engine::UISystem::Current()) return ui->GetRenderer().WhiteTexture().get();
    return nullptr;
}

float BaseImage::pixelsPerUnit() const {
    const auto& drawn = overrideSprite();
    float spritePixels = drawn ? drawn->pixelsPerUnit : 100;
    engine::Canvas* canvas = GetCanvas();
    float reference = canvas ? canvas->ReferencePixelsPerUnit() : 100;
    // With a sprite at 200 and a canvas at 100 the result is 2, so a sprite 300 pixels wide
    // prefers a width of 150. A reference of zero or less is replaced by 100, which avoids
    // dividing by zero.
    return reference > 0 ? spritePixels / reference : spritePixels / 100;
}

float BaseImage::PreferredWidth() {
    const auto& drawn = overrideSprite();
    return drawn ? drawn->rect.w / pixelsPerUnit() : 0;
}

float BaseImage::PreferredHeight() {
    const auto& drawn = overrideSprite();
    return drawn ? drawn->rect.h / pixelsPerUnit() : 0;
}

bool BaseImage::IsRaycastLocationValid(engine::Vec2) {
    return true;
}

void BaseImage::OnPopulateMesh(engine::UIMesh& mesh, const engine::RectF& rect) {
    const auto& drawn = overrideSprite();
    mesh.AddRect(rect, drawn ? drawn->UvRect() : engine::RectF{0, 0, 1, 1}, color);
}

void BaseImage::RegisterType(engine::ComponentRegistry& registry) {
    // The override's getter reads the field itself, because overrideSprite() would return the
    // plain sprite when no override is set.
    registry.Register<BaseImage>("BaseImage")
        .Base<engine::Graphic>()
        .Property("m_Sprite", &BaseImage::sprite, &BaseImage::SetSprite)
        .Property(
            "m_OverrideSprite", [](BaseImage& image) { return image.m_OverrideSprite; }, &BaseImage::SetOverrideSprite);
}
