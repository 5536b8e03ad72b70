// A canvas: the root of a tree of UI elements drawn over the screen. A root canvas covers
// the whole screen; its CanvasScaler (when present) decides the scale from screen pixels to
// canvas units. Canvases draw in the order of their drawing layer (SortingLayers), then of
// their sorting order, then of when they were enabled. The GraphicRaycaster on a canvas lets
// pointer input reach its graphics. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Geometry.h"
#include "engine/ui/CanvasScaling.h"

namespace engine {

class Camera2D;
class RectTransform;

class Canvas : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    std::weak_ptr<Camera2D> worldCamera;
    bool pixelPerfect = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // A nested canvas with its own sorting; otherwise nested canvases draw with their root.
    bool overrideSorting = false;

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    float ScaleFactor() const { return m_ScaleFactor; }
    float ReferencePixelsPerUnit() const;
    RectTransform& GetRectTransform() const;

    // Covers the screen: size from the scaler, centred, scaled from canvas units to pixels.
    void PlaceOnScreen(Vec2 screenSize);
    long long EnableOrder() const { return m_EnableOrder; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_ScaleFactor = 1;
    long long m_EnableOrder = 0;
};

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{720, 1280};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize
    float referencePixelsPerUnit = 100;

    CanvasScaling Compute(Vec2 screenSize) const;
};

// Lets pointer input reach the graphics of the canvas on its object.
class GraphicRaycaster : public Behaviour {
public:
    bool ignoreReversedGraphics = true;
};

}  // namespace engine
