// The document form of scenes and object templates (docs/content.md): a tree of named
// objects with their active flags, a placement component, their components with fields and
// their children in order. Parsing checks the shape of the tree only; the fields are checked
// against the component registry when a document is loaded (ContentBuilder.h). Problems carry
// the file, the object's path and the field. Plain values, any thread.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"

namespace engine {

struct ContentProblem {
    std::string file;
    // The object's names from its root down ("UIPrivacyPopup/Panel/agreeButton"); empty
    // for a problem of the whole document.
    std::string objectPath;
    // The field, with its component ("Button.targetGraphic"), or a member of the object.
    std::string field;
    std::string message;

    // "file: object: field: message", leaving out what is empty.
    std::string Text() const;
};

// A document that cannot be loaded, with every problem found in it.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::vector<ContentProblem> problems);
    const std::vector<ContentProblem>& Problems() const { return m_Problems; }

private:
    std::vector<ContentProblem> m_Problems;
};

// The member that names a component's type; the other members are its fields. The "$" keeps
// it apart from any field name.
inline constexpr const char* kComponentTypeKey = "$type";

struct ComponentDesc {
    std::string type;
    // Field name to stored value, in document order.
    Json fields = Json::object();
};

struct ObjectDesc {
    std::string name;
    bool active = true;
    // The placement component ("Transform" or "RectTransform"); a plain Transform when unset.
    std::optional<ComponentDesc> transform;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

// A scene document: its root objects in order. The scene's name is its file's name.
struct SceneDesc {
    std::vector<ObjectDesc> roots;
};

// Reads an object tree; `objectPath` is the path of the object's parent ("" for a root).
// Problems are appended and the readable rest is kept, so one pass lists them all.
ObjectDesc ParseObjectDesc(const Json& document, std::string_view file, std::vector<ContentProblem>& problems,
                           const std::string& parentPath = {});
SceneDesc ParseSceneDesc(const Json& document, std::string_view file, std::vector<ContentProblem>& problems);

Json WriteObjectDesc(const ObjectDesc& object);
Json WriteSceneDesc(const SceneDesc& scene);

// Joins a parent's path and a child's name.
std::string ChildPath(const std::string& parentPath, const std::string& name);

}  // namespace engine
