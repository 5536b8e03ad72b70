/*
 * Turns the active sprite and the picture's settings into a mesh and into sizes in canvas units.
 * One ratio, sprite pixels per canvas unit, links the native size, the preferred sizes and the
 * nine-slice borders. The active sprite is looked up in each method, so setting or clearing the
 * override takes effect at the next call.
 */
#include "engine/ui/Image.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Image::PixelsPerUnit() const {
    float spritePpu = ActiveSprite() ? ActiveSprite()->pixelsPerUnit : 100;
    Canvas* canvas = GetCanvas();
    float reference = canvas ? canvas->ReferencePixelsPerUnit() : 100;
    // A sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels
    // span 32 units. A reference of zero or less gives 1 rather than a division by zero.
    return reference > 0 ? spritePpu / reference : 1;
}

void Image::SetNativeSize() {
    const auto& active = ActiveSprite();
    if (!active) return;
    float ppu = PixelsPerUnit();
    RectTransform& rect = GetRectTransform();
    // With the anchors joined, the size delta is the whole size and no longer an addition to the
    // parent's stretch.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta(Vec2{active->rect.w / ppu, active->rect.h / ppu});
}

const Texture* Image::MainTexture() const {
    const auto& active = ActiveSprite();
    return active ? active->texture.get() : nullptr;
}

float Image::PreferredWidth() {
    const auto& active = ActiveSprite();
    return active ? active->rect.w / PixelsPerUnit() : 0;
}

float Image::PreferredHeight() {
    const auto& active = ActiveSprite();
    return active ? active->rect.h / PixelsPerUnit() : 0;
}

void Image::OnPopulateMesh(UIMesh& mesh, const RectF& rect) {
    const auto& active = ActiveSprite();
    RectF uv = active ? active->UvRect() : RectF{0, 0, 1, 1};
    switch (type) {
        case Type::Simple: {
            RectF drawn = rect;
            if (preserveAspect && active && active->rect.w > 0 && active->rect.h > 0 && rect.w > 0 && rect.h > 0) {
                float aspect = active->rect.w / active->rect.h;
                // A 100x50 sprite in a 300x100 rectangle has aspect 2, so it is drawn 200 wide and
                // moved in by 50.
                if (rect.w / rect.h > aspect) {
                    drawn.w = rect.h * aspect;
                    drawn.x = rect.x + (rect.w - drawn.w) / 2;
                } else {
                    drawn.h = rect.w / aspect;
                    drawn.y = rect.y + (rect.h - drawn.h) / 2;
                }
            }
            BuildSimpleMesh(mesh, drawn, uv, color);
            break;
        }
        case Type::Sliced:
            if (active && spriteBorder > 0 && active->border.IsZero()) {
                const SpriteBorder border{spriteBorder, spriteBorder, spriteBorder, spriteBorder};
                BuildSlicedMesh(mesh, rect, *active, border, 1.0f / PixelsPerUnit(), color);
            } else if (active) {
                BuildSlicedMesh(mesh, rect, *active, 1.0f / PixelsPerUnit(), color);
            } else {
                BuildSimpleMesh(mesh, rect, uv, color);
            }
            break;
        case Type::Filled:
            BuildFilledMesh(mesh, rect, uv, color, FillSettings{fillMethod, fillOrigin, fillAmount, fillClockwise});
            break;
    }
}

}  // namespace engine
