/*
 * Turns JSON documents into trees of plain object descriptions and writes such trees back as JSON.
 * ParseSceneDesc hands each root to ParseObjectDesc, which recurses into children and reads
 * placement and components through ParseComponent. Malformed shapes are appended to the caller's
 * problem list rather than thrown, and parsing goes on, so a returned tree may be partial; compare
 * the list before and after to know. ContentError packs such a list into one exception. The Write
 * functions walk the tree the other way and check nothing.
 */
#include "engine/assets/SceneFormat.h"

namespace engine {
namespace {

std::string JoinProblems(const std::vector<ContentProblem>& problems) {
    std::string text;
    for (const auto& problem : problems) {
        if (!text.empty()) text += "\n";
        text += problem.Text();
    }
    // The fallback keeps what() meaningful when the error is built from an empty list.
    return text.empty() ? "the content is invalid" : text;
}

const char* JsonTypeName(const Json& value) {
    return value.type_name();
}

// The caller must look at `ok`, not at the result: on failure an empty component comes back and
// the problem is already recorded. Field values are copied as they are, without a check.
ComponentDesc ParseComponent(const Json& value, std::string_view file, const std::string& objectPath,
                             std::string_view where, std::vector<ContentProblem>& problems, bool& ok) {
    ComponentDesc component;
    ok = false;
    if (!value.is_object()) {
        problems.push_back({std::string(file), objectPath, std::string(where),
                            std::string("a component must be an object, found ") + JsonTypeName(value)});
        return component;
    }
    auto type = value.find(kComponentTypeKey);
    // Each test guards the next one: find() may give end(), and get_ref throws on a value that is
    // not a string.
    if (type == value.end() || !type->is_string() || type->get_ref<const std::string&>().empty()) {
        problems.push_back({std::string(file), objectPath, std::string(where),
                            "a component needs its \"$type\" as a non-empty string"});
        return component;
    }
    component.type = type->get<std::string>();
    for (const auto& [key, member] : value.items()) {
        if (key != kComponentTypeKey) component.fields[key] = member;
    }
    ok = true;
    return component;
}

}  // namespace

// With file "a.json", no object path, field "objects" and message "expected a list, found string"
// this gives "a.json: objects: expected a list, found string".
std::string ContentProblem::Text() const {
    std::string text = file;
    for (const std::string* part : {&objectPath, &field, &message}) {
        if (part->empty()) continue;
        if (!text.empty()) text += ": ";
        text += *part;
    }
    return text;
}

// The base class is initialised before m_Problems, so the text is joined while `problems` is still
// full and the list is moved only afterwards.
ContentError::ContentError(std::vector<ContentProblem> problems)
    : std::runtime_error(JoinProblems(problems)), m_Problems(std::move(problems)) {}

std::string ChildPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

ObjectDesc ParseObjectDesc(const Json& document, std::string_view file, std::vector<ContentProblem>& problems,
                           const std::string& parentPath) {
    ObjectDesc object;
    std::string fileName(file);
    if (!document.is_object()) {
        problems.push_back({fileName, parentPath, "",
                            std::string("an object must be a JSON object, found ") + JsonTypeName(document)});
        return object;
    }
    // The name is looked up ahead of the member loop because the path in every other problem needs
    // it, wherever it stands in the document.
    auto name = document.find("name");
    if (name == document.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        problems.push_back({fileName, ChildPath(parentPath, "?"), "name", "every object needs a non-empty name"});
    } else {
        object.name = name->get<std::string>();
        // Paths are names joined by "/", so a name holding one could never be referred to.
        if (object.name.find('/') != std::string::npos || object.name == "." || object.name == "..") {
            // The name is kept in spite of the problem, so later messages still point at this
            // object.
            problems.push_back({fileName, ChildPath(parentPath, object.name), "name",
                                "an object's name may not contain \"/\" or be \".\" or \"..\""});
        }
    }
    // An unnamed child of "Menu" is reported as "Menu/?", and its own child "Icon" as
    // "Menu/?/Icon".
    const std::string path = ChildPath(parentPath, object.name.empty() ? "?" : object.name);

    for (const auto& [key, value] : document.items()) {
        if (key == "name") continue;
        if (key == "active") {
            if (value.is_boolean())
                object.active = value.get<bool>();
            else
                problems.push_back(
                    {fileName, path, "active", std::string("expected a boolean, found ") + JsonTypeName(value)});
        } else if (key == "transform") {
            bool ok = false;
            auto transform = ParseComponent(value, file, path, "transform", problems, ok);
            if (ok) object.transform = std::move(transform);
        } else if (key == "components") {
            if (!value.is_array()) {
                problems.push_back(
                    {fileName, path, "components", std::string("expected a list, found ") + JsonTypeName(value)});
                continue;
            }
            // The index counts the document's entries, not the stored ones: if entry 0 is invalid
            // and dropped, the next is still reported as "components[1]" although it is stored at
            // position 0.
            for (std::size_t i = 0; i < value.size(); ++i) {
                bool ok = false;
                auto component =
                    ParseComponent(value[i], file, path, "components[" + std::to_string(i) + "]", problems, ok);
                if (ok) object.components.push_back(std::move(component));
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                problems.push_back(
                    {fileName, path, "children", std::string("expected a list, found ") + JsonTypeName(value)});
                continue;
            }
            // A child that is not an object still adds an empty description here, unlike an
            // invalid component, which is left out.
            for (const auto& child : value) object.children.push_back(ParseObjectDesc(child, file, problems, path));
        } else {
            problems.push_back(
                {fileName, path, key,
                 "unknown member of an object (expected name, active, transform, components, children)"});
        }
    }
    return object;
}

// A scene without an "objects" member yields no roots and no problem.
SceneDesc ParseSceneDesc(const Json& document, std::string_view file, std::vector<ContentProblem>& problems) {
    SceneDesc scene;
    std::string fileName(file);
    if (!document.is_object()) {
        problems.push_back(
            {fileName, "", "", std::string("a scene must be a JSON object, found ") + JsonTypeName(document)});
        return scene;
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "objects") {
            problems.push_back({fileName, "", key, "unknown member of a scene (expected objects)"});
            continue;
        }
        if (!value.is_array()) {
            problems.push_back({fileName, "", "objects", std::string("expected a list, found ") + JsonTypeName(value)});
            continue;
        }
        for (const auto& root : value) scene.roots.push_back(ParseObjectDesc(root, file, problems));
    }
    return scene;
}

namespace {

Json WriteComponent(const ComponentDesc& component) {
    Json out = Json::object();
    out[kComponentTypeKey] = component.type;
    // ParseComponent keeps the type key out of `fields`; a field with that key would overwrite the
    // type set above.
    for (const auto& [key, value] : component.fields.items()) out[key] = value;
    return out;
}

}  // namespace

Json WriteObjectDesc(const ObjectDesc& object) {
    Json out = Json::object();
    out["name"] = object.name;
    // Members equal to their defaults are left out, and ParseObjectDesc restores them: a missing
    // "active" reads back as true, missing lists as empty.
    if (!object.active) out["active"] = false;
    if (object.transform) out["transform"] = WriteComponent(*object.transform);
    if (!object.components.empty()) {
        Json components = Json::array();
        for (const auto& component : object.components) components.push_back(WriteComponent(component));
        out["components"] = std::move(components);
    }
    if (!object.children.empty()) {
        Json children = Json::array();
        for (const auto& child : object.children) children.push_back(WriteObjectDesc(child));
        out["children"] = std::move(children);
    }
    return out;
}

Json WriteSceneDesc(const SceneDesc& scene) {
    Json roots = Json::array();
    for (const auto& root : scene.roots) roots.push_back(WriteObjectDesc(root));
    // "objects" is written even when there are no roots, so an empty scene becomes an object
    // holding an empty list.
    Json out = Json::object();
    out["objects"] = std::move(roots);
    return out;
}

}  // namespace engine
