// The builder that ComponentRegistry::Register returns: declares a type's base and its
// fields, either members (`.Field("fillAmount", &Image::fillAmount)`) or a getter and a setter
// (`.Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta)`).
// Included by ComponentRegistry.h; main thread, during registration.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

template <class T>
class ComponentTypeBuilder {
public:
    ComponentTypeBuilder(ComponentRegistry& registry, ComponentTypeInfo& info) : m_Registry(registry), m_Info(info) {}

    // Takes on the fields of a registered base type; call it before adding fields.
    template <class B>
    ComponentTypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() needs a base class of the registered type");
        const ComponentTypeInfo* base = m_Registry.FindType(std::type_index(typeid(B)));
        if (!base) {
            throw std::logic_error("registering " + m_Info.name + ": its base " + engine::TypeName(typeid(B)) +
                                   " is not registered");
        }
        for (const FieldInfo& field : base->fields) Add(field);
        return *this;
    }

    template <class V, class C>
    ComponentTypeBuilder& Field(std::string name, V C::*member) {
        return Field(std::move(name), member, [](const V&) {});
    }

    // A field whose values are also checked by `check(value)`, which throws FieldValueError
    // for one the field cannot take (a drawing layer that does not exist). It runs wherever
    // the documents are checked, so it must be thread-safe.
    template <class V, class C, class Check>
    ComponentTypeBuilder& Field(std::string name, V C::*member, Check check) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
        using Codec = FieldCodec<V>;
        Codec::CheckRegistered(m_Registry, name);
        FieldInfo field;
        field.name = std::move(name);
        field.typeName = Codec::TypeName(m_Registry);
        field.read = [member, check](Component* target, const Json& value, FieldReadContext& context) {
            V decoded = Codec::Read(value, context);
            check(std::as_const(decoded));
            if (target) static_cast<T&>(*target).*member = std::move(decoded);
        };
        field.write = [member](Component& source, FieldWriteContext& context) {
            return Codec::Write(static_cast<T&>(source).*member, context);
        };
        field.copy = [member](Component& source, Component& target, FieldCopyContext& context) {
            static_cast<T&>(target).*member = Codec::Copy(static_cast<T&>(source).*member, context);
        };
        Add(std::move(field));
        return *this;
    }

    // `get` is called on a T& and returns the value; `set` takes a T& and the value. Either may
    // be a member function pointer or any callable.
    template <class Getter, class Setter>
    ComponentTypeBuilder& Property(std::string name, Getter get, Setter set) {
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, T&>>;
        using Codec = FieldCodec<V>;
        Codec::CheckRegistered(m_Registry, name);
        FieldInfo field;
        field.name = std::move(name);
        field.typeName = Codec::TypeName(m_Registry);
        field.read = [set](Component* target, const Json& value, FieldReadContext& context) {
            V decoded = Codec::Read(value, context);
            if (target) std::invoke(set, static_cast<T&>(*target), std::move(decoded));
        };
        field.write = [get](Component& source, FieldWriteContext& context) {
            return Codec::Write(std::invoke(get, static_cast<T&>(source)), context);
        };
        field.copy = [get, set](Component& source, Component& target, FieldCopyContext& context) {
            std::invoke(set, static_cast<T&>(target), Codec::Copy(std::invoke(get, static_cast<T&>(source)), context));
        };
        Add(std::move(field));
        return *this;
    }

private:
    void Add(FieldInfo field) {
        if (m_Info.FindField(field.name)) {
            throw std::logic_error("registering " + m_Info.name + ": the field \"" + field.name +
                                   "\" is declared twice");
        }
        m_Info.fields.push_back(std::move(field));
    }

    ComponentRegistry& m_Registry;
    ComponentTypeInfo& m_Info;
};

template <class T>
ComponentTypeBuilder<T> ComponentRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "Register<T> needs a Component type");
    static_assert(std::is_default_constructible_v<T>, "a registered component type needs a default constructor");
    ComponentTypeInfo info;
    info.name = std::move(name);
    info.type = std::type_index(typeid(T));
    info.factory = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    info.isTransform = std::is_base_of_v<Transform, T>;
    info.probe = info.factory();
    return ComponentTypeBuilder<T>(*this, AddType(std::move(info)));
}

template <class T>
ComponentTypeBuilder<T> ComponentRegistry::RegisterAbstract(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "RegisterAbstract<T> needs a Component type");
    ComponentTypeInfo info;
    info.name = std::move(name);
    info.type = std::type_index(typeid(T));
    info.isTransform = std::is_base_of_v<Transform, T>;
    return ComponentTypeBuilder<T>(*this, AddType(std::move(info)));
}

}  // namespace engine
