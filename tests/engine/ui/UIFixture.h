// A small offscreen UI for tests: an application on the manual clock, the UI system drawing
// into memory, and helpers to build canvases and widgets and to click them through the
// real event system.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine::test {

// For a windowed fixture: selects SDL's dummy video driver (unless the environment chose
// one) before the window opens, and passes the width through to the fixture's constructor.
inline int UseDummyVideo(int width) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    return width;
}

class UIFixture : public ::testing::Test {
protected:
    explicit UIFixture(int width = 720, int height = 1280, RenderMode mode = RenderMode::Offscreen) {
        UISystemOptions options;
        options.renderer = RendererOptions{mode, width, height};
        ui = &UISystem::Install(app, options);
    }

    std::shared_ptr<GameObject> MakeCanvas(const std::string& name, const std::string& layer = "Default") {
        auto object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        auto canvas = object->AddComponent<Canvas>();
        canvas->sortingLayerName = layer;
        auto scaler = object->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {720, 1280};
        object->AddComponent<GraphicRaycaster>();
        return object;
    }

    // A child with a rectangle of `size` centred at `position` from the parent's centre.
    static std::shared_ptr<GameObject> MakeRect(const std::string& name, GameObject& parent, Vec2 position, Vec2 size) {
        auto object = GameObject::Create(name, parent);
        auto* rect = object->AddComponent<RectTransform>().get();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    }

    static std::shared_ptr<Image> MakeImage(const std::string& name, GameObject& parent, Vec2 position, Vec2 size,
                                            Color color = Color{1, 1, 1, 1}) {
        auto object = MakeRect(name, parent, position, size);
        auto image = object->AddComponent<Image>();
        image->color = color;
        return image;
    }

    static std::shared_ptr<Button> MakeButton(const std::string& name, GameObject& parent, Vec2 position, Vec2 size) {
        auto image = MakeImage(name, parent, position, size);
        return image->GetGameObject().AddComponent<Button>();
    }

    // Presses in one frame and releases in the next, at a screen point (y down).
    void Tap(Vec2 screen) {
        Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseDown, screen));
        app.RunFrames(1);
        Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseUp, screen));
        app.RunFrames(1);
    }

    PointerInput& Input() { return ui->Input(); }

    Application app;
    UISystem* ui = nullptr;
};

}  // namespace engine::test
