/*
 * Assembles one root object per call that carries everything a UI layer's canvas needs. The same
 * layer name goes into the object name and the sorting layer, so a renamed layer changes both.
 */
#include "client/framework/UIUtility.h"

#include <fmt/format.h>

#include "client/resources/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/input/Camera2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

std::string UIUtility::GetCanvasName(E_UILayer layer) {
    return fmt::format("Canvas_{0}", UILayerName(layer));
}

std::shared_ptr<engine::Canvas> UIUtility::CreateCanvas(E_UILayer layer) {
    auto object = engine::GameObject::Create(GetCanvasName(layer));
    object->AddComponent<engine::RectTransform>();

    auto canvas = object->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
    canvas->pixelPerfect = false;
    // A camera already set on the new canvas is kept. With no main camera the canvas is still
    // returned, just without a world camera, so a caller that needs one must set it later.
    if (canvas->worldCamera.expired()) {
        if (auto* camera = engine::Camera2D::Main()) canvas->worldCamera = camera->SharedFromThis<engine::Camera2D>();
    }
    canvas->sortingLayerName = std::string(UILayerName(layer));

    const auto& size = ProjectSettings::Instance().targetScreenSize;
    auto scaler = object->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {size.x, size.y};
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;

    object->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}
