// A light picture graphic: a sprite and an override sprite (shown instead when set), drawn as
// one rectangle, accepting every point that falls in its rectangle, with the layout sizes of
// its sprite. The base of CircleImage. Main thread only.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {
class ComponentRegistry;
}

class BaseImage : public engine::Graphic {
public:
    const std::shared_ptr<engine::Sprite>& sprite() const { return m_Sprite; }
    // True when the value really changed (and the mesh is rebuilt).
    bool SetSprite(const std::shared_ptr<engine::Sprite>& value);
    // What is drawn: the override sprite when set, otherwise the sprite.
    const std::shared_ptr<engine::Sprite>& overrideSprite() const {
        return m_OverrideSprite ? m_OverrideSprite : m_Sprite;
    }
    bool SetOverrideSprite(const std::shared_ptr<engine::Sprite>& value);

    // The drawn sprite's texture, or the renderer's white texture without one.
    const engine::Texture* MainTexture() const override;
    // Sprite pixels (100 without a sprite) per canvas reference pixel (100 without a canvas).
    float pixelsPerUnit() const;

    float minWidth() const { return 0; }
    float minHeight() const { return 0; }
    float PreferredWidth() override;
    float PreferredHeight() override;
    float flexibleWidth() const { return -1; }
    float flexibleHeight() const { return -1; }
    int layoutPriority() const { return 0; }

    bool IsRaycastLocationValid(engine::Vec2 screen) override;
    void OnPopulateMesh(engine::UIMesh& mesh, const engine::RectF& rect) override;

    // How often the drawn picture changed; a change means the next frame rebuilds its mesh.
    int Revision() const { return m_Revision; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    std::shared_ptr<engine::Sprite> m_Sprite;
    std::shared_ptr<engine::Sprite> m_OverrideSprite;
    int m_Revision = 0;
};
