// The layers that pages live on, one canvas each, in the drawing order of their canvases'
// drawing layers (a later layer covers an earlier one). Hidden holds the cached pages and is
// never active.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class E_UILayer : std::int32_t {
    Default = 0,
    Window = 1,
    Popup = 2,
    Top = 3,
    Hidden = 4,
};

inline constexpr std::array<E_UILayer, 5> kAllUILayers{E_UILayer::Default, E_UILayer::Window, E_UILayer::Popup,
                                                       E_UILayer::Top, E_UILayer::Hidden};

// The enumerator's name: "Default", "Window", "Popup", "Top", "Hidden".
constexpr std::string_view UILayerName(E_UILayer layer) {
    switch (layer) {
        case E_UILayer::Default:
            return "Default";
        case E_UILayer::Window:
            return "Window";
        case E_UILayer::Popup:
            return "Popup";
        case E_UILayer::Top:
            return "Top";
        case E_UILayer::Hidden:
            return "Hidden";
    }
    return "Default";
}
