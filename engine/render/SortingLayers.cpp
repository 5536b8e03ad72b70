/*
 * Finds the layer list in force, preferring the running application's service.
 */
#include "engine/render/SortingLayers.h"

#include "engine/core/Application.h"
#include "engine/core/Services.h"

namespace engine {

const SortingLayers& SortingLayers::Current() {
    // Static, so the returned reference stays valid after the call.
    static const SortingLayers kDefault;
    if (Application* app = Application::Current()) {
        if (auto* layers = app->Services().Find<SortingLayers>()) return *layers;
    }
    return kDefault;
}

}  // namespace engine
