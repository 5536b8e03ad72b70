// Building the canvas of a UI layer: a screen canvas on the main camera, drawn on the layer's
// drawing layer, scaled from the project's reference resolution, taking pointer input.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/framework/E_UILayer.h"

namespace engine {
class Canvas;
}

class UIUtility {
public:
    // "Canvas_<layer>", e.g. "Canvas_Popup".
    static std::string GetCanvasName(E_UILayer layer);
    // A new root object in the active scene carrying the layer's canvas, scaler and raycaster.
    static std::shared_ptr<engine::Canvas> CreateCanvas(E_UILayer layer);
};
