// What a field's codec asks of the loader, the saver and the copier: references to objects
// and components by path, and assets by address. The loader implements these over a
// document (checking only, or building), the saver over a live tree, the copier over a
// mapping from originals to copies. Main thread, except a checking read context, which a
// scene-preparing thread may use.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

class Component;
class ComponentRegistry;
class GameObject;
struct AssetTypeInfo;

// A value that does not fit its field. The message says what is wrong with the value; the
// loader adds the file, the object's path and the field's name.
class FieldValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The component type a reference field wants, as a test on a live component.
struct ComponentMatcher {
    // The C++ name, for messages when the type is not registered.
    std::string_view typeName;
    bool (*matches)(const Component&);
    const std::type_info* type;
};

template <class C>
bool IsComponentOf(const Component& component) {
    return dynamic_cast<const C*>(&component) != nullptr;
}

class FieldReadContext {
public:
    explicit FieldReadContext(const ComponentRegistry& registry) : m_Registry(registry) {}
    virtual ~FieldReadContext() = default;

    const ComponentRegistry& Registry() const { return m_Registry; }
    // The object at a path of names (relative to the template's root, "." for the root
    // itself; in a scene, from a root object's name). Checking only, it checks and gives null.
    virtual std::shared_ptr<GameObject> ResolveObject(std::string_view path) = 0;
    // The first component on the object at `path` that the matcher accepts.
    virtual std::shared_ptr<Component> ResolveComponent(std::string_view path, const ComponentMatcher& match) = 0;
    // The converted asset at an address.
    virtual std::shared_ptr<void> ResolveAsset(std::string_view address, const AssetTypeInfo& type) = 0;

private:
    const ComponentRegistry& m_Registry;
};

class FieldWriteContext {
public:
    explicit FieldWriteContext(const ComponentRegistry& registry) : m_Registry(registry) {}
    virtual ~FieldWriteContext() = default;

    const ComponentRegistry& Registry() const { return m_Registry; }
    // Throw FieldValueError for a reference that the document cannot express.
    virtual std::string ObjectPath(const GameObject& object) = 0;
    virtual std::string ComponentPath(const Component& component, const ComponentMatcher& match) = 0;
    virtual std::string AssetAddress(const void* converted, const AssetTypeInfo& type) = 0;

private:
    const ComponentRegistry& m_Registry;
};

class FieldCopyContext {
public:
    explicit FieldCopyContext(const ComponentRegistry& registry) : m_Registry(registry) {}
    virtual ~FieldCopyContext() = default;

    const ComponentRegistry& Registry() const { return m_Registry; }
    // The copy of an object or component inside the copied tree; anything outside it is
    // kept as it is.
    virtual std::shared_ptr<GameObject> MapObject(const std::shared_ptr<GameObject>& original) = 0;
    virtual std::shared_ptr<Component> MapComponent(const std::shared_ptr<Component>& original) = 0;

private:
    const ComponentRegistry& m_Registry;
};

}  // namespace engine
