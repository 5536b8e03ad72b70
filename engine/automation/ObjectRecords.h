// How the automation driver describes scene objects: name, path, active flag, component
// types, visible text, screen rectangle and interactable flag (see docs/automation.md).
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/json/Json.h"
#include "engine/render/Geometry.h"

namespace engine {

class Component;
class GameObject;

// "Button" for engine::Button; the class name without its namespace.
std::string ShortTypeName(const Component& component);
// The label's text without markup, or the input field's text; nothing when it has neither.
std::optional<std::string> VisibleTextOf(GameObject& object);
// The screen rectangle (pixels, y down) of a UI element or a world sprite.
std::optional<RectF> ScreenRectOf(GameObject& object);
Json DescribeObject(GameObject& object, bool withChildren);

}  // namespace engine
