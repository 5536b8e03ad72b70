/*
 * Builds a JSON record of a live scene object, with its subtree when asked. DescribeObject fills
 * the keys that every record has, then adds text, lines, rectangle and interactable flag only
 * where the helpers or a component supply them, so a reader must treat those as optional. The
 * rectangle comes from the layout for UI objects and otherwise from the sprite's corners.
 */
#include "engine/automation/ObjectRecords.h"

#include <cmath>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/input/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

std::string ShortTypeName(const Component& component) {
    std::string name = TypeName(typeid(component));
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

std::optional<std::string> VisibleTextOf(GameObject& object) {
    // The input field is asked first, so an object that has both components reports the field's
    // text.
    if (auto* field = object.GetComponent<InputField>()) return field->GetText();
    if (auto* text = object.GetComponent<Text>()) return text->VisibleText();
    return std::nullopt;
}

std::optional<RectF> ScreenRectOf(GameObject& object) {
    if (auto* rect = dynamic_cast<RectTransform*>(&object.GetTransform())) return rect->ScreenRect();
    auto* sprite = object.GetComponent<SpriteRenderer>();
    if (!sprite) return std::nullopt;
    // Where it was drawn, which for a sprite under a canvas is not where the camera maps it.
    Vec2 drawn[4];
    if (sprite->DrawnScreenCorners(drawn)) return RectF::Bounding(drawn);
    Camera2D* camera = Camera2D::Main();
    Vec2 world[4];
    // A sprite without drawn corners is projected through the main camera instead; if the camera
    // or the world corners are missing too, the object has no rectangle.
    if (!camera || !sprite->WorldCorners(world)) return std::nullopt;
    for (Vec2& corner : world) corner = camera->WorldToScreenPoint(corner);
    return RectF::Bounding(world);
}

Json DescribeObject(GameObject& object, bool withChildren) {
    Json record = Json::object();
    record["name"] = object.Name();
    record["path"] = object.Path();
    record["active"] = object.ActiveInHierarchy();
    Json components = Json::array();
    for (const auto& component : object.Components()) {
        // A destroyed component can still be in the list, so it is filtered out here, as destroyed
        // children are below.
        if (!component->IsDestroyed()) components.push_back(ShortTypeName(*component));
    }
    record["components"] = std::move(components);
    if (auto text = VisibleTextOf(object)) record["text"] = *text;
    if (auto* label = object.GetComponent<Text>()) {
        // The lines as last drawn, so a script sees what the player reads: where the text
        // wrapped, and the "…" where it was cut.
        Json lines = Json::array();
        for (const TextLine& line : label->Cache().Layout().lines) {
            std::string shown;
            for (const TextPiece& piece : line.pieces) shown += piece.text;
            lines.push_back(std::move(shown));
        }
        record["lines"] = std::move(lines);
    }
    if (auto rect = ScreenRectOf(object)) {
        // Keeps one decimal: 12.34 is scaled to 123.4, rounded to 123 and divided back to 12.3.
        // Position and size are rounded separately, so x + w can be off the true right edge by up
        // to 0.1.
        auto round = [](float v) { return std::round(v * 10) / 10; };
        record["rect"] =
            Json{{"x", round(rect->x)}, {"y", round(rect->y)}, {"w", round(rect->w)}, {"h", round(rect->h)}};
    }
    if (auto* selectable = object.GetComponent<Selectable>()) record["interactable"] = selectable->IsInteractable();
    if (withChildren) {
        Json children = Json::array();
        for (const auto& child : object.Children()) {
            // Inactive children are kept, each with its own active flag. Passing true carries the
            // description down to the leaves.
            if (!child->IsDestroyed()) children.push_back(DescribeObject(*child, true));
        }
        record["children"] = std::move(children);
    }
    return record;
}

}  // namespace engine
