// How each kind of field value is stored in scene and template documents: numbers,
// booleans, strings, enumerations by name, 2D and 3D vectors as [x, y(, z)], colours as
// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)], lists as arrays, references to objects and
// components as paths of names, and assets as addresses. Null stands for no reference and
// no asset. Stateless; thread-safe as the contexts they are given.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldContext.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/Vector.h"
#include "engine/json/Json.h"
#include "engine/json/Record.h"

namespace engine {

namespace field_detail {

// "a string", "the number 3", for messages about the value found.
std::string DescribeJson(const Json& value);
[[noreturn]] void ThrowExpected(std::string_view expected, const Json& found);
Json EncodeFloat(float value);
float ReadFloat(const Json& value);
// Reads a list of 2 to 4 numbers (or a colour text) into `out`; returns how many were given.
int ReadNumbers(const Json& value, int minimum, int maximum, float* out, std::string_view expected);
// Returns false for anything that is not a colour, possibly with some channels already written, so
// use rgba only after true. A colour without alpha gets alpha 1.
bool ReadColor(const Json& value, float (&rgba)[4]);
Json WriteColor(const float (&rgba)[4]);

// These traits tell the two pointer kinds apart and name the pointed-to type, so that one codec
// below can serve both.
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using element = T;
};
template <class T>
struct IsWeakPtr : std::false_type {};
template <class T>
struct IsWeakPtr<std::weak_ptr<T>> : std::true_type {
    using element = T;
};

}  // namespace field_detail

// Matches by shape: a type whose r, g, b and a convert to float. No particular colour type has to
// be included here, but Read below also needs the type to be default-constructible with channels
// that accept a float.
template <class T>
concept ColorValue = requires(T c) {
    { c.r } -> std::convertible_to<float>;
    { c.g } -> std::convertible_to<float>;
    { c.b } -> std::convertible_to<float>;
    { c.a } -> std::convertible_to<float>;
};

// The codec for a field type is picked at compile time by specialization. Each one offers the same
// five static functions, CheckRegistered, TypeName, Read, Write and Copy, so the list codec can
// call them on any element type. Read refuses a value of the wrong type or range with
// FieldValueError; a missing registration throws std::logic_error instead, as no document can
// cause it.
template <class T>
struct FieldCodec {
    // The condition depends on T, so it fails only when this primary template is instantiated,
    // that is, for a type no specialization takes.
    static_assert(sizeof(T) == 0, "not a field type that scenes and templates can store");
};

// Values without references copy as they are.
struct PlainValueCodec {
    static void CheckRegistered(const ComponentRegistry&, std::string_view) {}
    // A template, so that this one base fits codecs of different types. The context goes unused,
    // since these values hold no reference to map into the copy.
    template <class T>
    static T Copy(const T& value, FieldCopyContext&) {
        return value;
    }
};

template <>
struct FieldCodec<bool> : PlainValueCodec {
    static std::string TypeName(const ComponentRegistry&) { return "boolean"; }
    static bool Read(const Json& value, FieldReadContext&) {
        if (!value.is_boolean()) field_detail::ThrowExpected("a boolean", value);
        return value.get<bool>();
    }
    static Json Write(bool value, FieldWriteContext&) { return value; }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> : PlainValueCodec {
    static std::string TypeName(const ComponentRegistry&) { return "integer"; }
    static T Read(const Json& value, FieldReadContext&) {
        // Must come before the signed branch, because the JSON library counts unsigned numbers as
        // integers there too, and 2^63 read as a signed 64-bit number would turn negative. The
        // range test compares by value across signs: for an 8-bit unsigned field, 300 is refused
        // here and -1 in the branch below. 3.0 is a floating-point number and falls through to the
        // last throw.
        if (value.is_number_unsigned()) {
            auto number = value.get<std::uint64_t>();
            if (!std::in_range<T>(number)) field_detail::ThrowExpected("an integer in range", value);
            return static_cast<T>(number);
        }
        if (value.is_number_integer()) {
            auto number = value.get<std::int64_t>();
            if (!std::in_range<T>(number)) field_detail::ThrowExpected("an integer in range", value);
            return static_cast<T>(number);
        }
        field_detail::ThrowExpected("an integer", value);
    }
    static Json Write(T value, FieldWriteContext&) { return value; }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> : PlainValueCodec {
    static std::string TypeName(const ComponentRegistry&) { return "number"; }
    static T Read(const Json& value, FieldReadContext&) {
        if (!value.is_number()) field_detail::ThrowExpected("a number", value);
        double number = value.get<double>();
        // For a float field this stops 1e39 before the cast, whose result would be undefined; for
        // double only the finiteness test can fail.
        if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<T>::max())) {
            field_detail::ThrowExpected("a number in range", value);
        }
        return static_cast<T>(number);
    }
    static Json Write(T value, FieldWriteContext&) {
        Json out;
        json_detail::EncodeFloatingPoint(value, out, nullptr);
        return out;
    }
};

template <>
struct FieldCodec<std::string> : PlainValueCodec {
    static std::string TypeName(const ComponentRegistry&) { return "string"; }
    static std::string Read(const Json& value, FieldReadContext&) {
        if (!value.is_string()) field_detail::ThrowExpected("a string", value);
        return value.get<std::string>();
    }
    static Json Write(const std::string& value, FieldWriteContext&) { return value; }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> : PlainValueCodec {
    static const EnumInfo& Info(const ComponentRegistry& registry) {
        const EnumInfo* info = registry.FindEnum(typeid(E));
        if (!info)
            throw std::logic_error("the enumeration " + engine::TypeName(typeid(E)) + " has no registered names");
        return *info;
    }
    static void CheckRegistered(const ComponentRegistry& registry, std::string_view) { Info(registry); }
    static std::string TypeName(const ComponentRegistry& registry) { return "enumeration " + Info(registry).name; }
    static E Read(const Json& value, FieldReadContext& context) {
        const EnumInfo& info = Info(context.Registry());
        // The match is exact and numbers are never accepted. With the names Left and Right, "left"
        // fails as: expected one of Left, Right, found the string "left".
        if (value.is_string()) {
            for (auto& [name, number] : info.values) {
                if (name == value.get_ref<const std::string&>()) return static_cast<E>(number);
            }
        }
        std::string names;
        for (auto& [name, number] : info.values) names += (names.empty() ? "" : ", ") + name;
        field_detail::ThrowExpected("one of " + names, value);
    }
    static Json Write(E value, FieldWriteContext& context) {
        // When two names share a number the first one listed is written, so the other name does
        // not survive a read and a write. A number without a name is an error, not text that Read
        // would later refuse.
        for (auto& [name, number] : Info(context.Registry()).values) {
            if (number == static_cast<long long>(value)) return name;
        }
        throw FieldValueError("the value " + std::to_string(static_cast<long long>(value)) + " has no name in " +
                              Info(context.Registry()).name);
    }
};

template <>
struct FieldCodec<Vector2> : PlainValueCodec {
    static std::string TypeName(const ComponentRegistry&) { return "vector2"; }
    static Vector2 Read(const Json& value, FieldReadContext&) {
        float n[4]{};
        field_detail::ReadNumbers(value, 2, 2, n, "a list of 2 numbers");
        return {n[0], n[1]};
    }
    static Json Write(Vector2 value, FieldWriteContext&) {
        return Json::array({field_detail::EncodeFloat(value.x), field_detail::EncodeFloat(value.y)});
    }
};

template <>
struct FieldCodec<Vector3> : PlainValueCodec {
    static std::string TypeName(const ComponentRegistry&) { return "vector3"; }
    static Vector3 Read(const Json& value, FieldReadContext&) {
        // The zeros matter: [3, 4] fills only two places and reads as (3, 4, 0). Write gives three
        // numbers, so it goes back out as [3, 4, 0].
        float n[4]{};
        field_detail::ReadNumbers(value, 2, 3, n, "a list of 2 or 3 numbers");
        return {n[0], n[1], n[2]};
    }
    static Json Write(Vector3 value, FieldWriteContext&) {
        return Json::array({field_detail::EncodeFloat(value.x), field_detail::EncodeFloat(value.y),
                            field_detail::EncodeFloat(value.z)});
    }
};

template <ColorValue C>
struct FieldCodec<C> : PlainValueCodec {
    static std::string TypeName(const ComponentRegistry&) { return "colour"; }
    static C Read(const Json& value, FieldReadContext&) {
        float rgba[4]{};
        if (!field_detail::ReadColor(value, rgba)) {
            field_detail::ThrowExpected("a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1)", value);
        }
        C color{};
        color.r = rgba[0];
        color.g = rgba[1];
        color.b = rgba[2];
        color.a = rgba[3];
        return color;
    }
    static Json Write(const C& value, FieldWriteContext&) {
        const float rgba[4]{value.r, value.g, value.b, value.a};
        return field_detail::WriteColor(rgba);
    }
};

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
    using Element = FieldCodec<T>;
    static void CheckRegistered(const ComponentRegistry& registry, std::string_view field) {
        Element::CheckRegistered(registry, field);
    }
    static std::string TypeName(const ComponentRegistry& registry) { return "list of " + Element::TypeName(registry); }
    static std::vector<T, A> Read(const Json& value, FieldReadContext& context) {
        // Null gives an empty list, which Write stores as [] and not as null.
        if (value.is_null()) return {};
        if (!value.is_array()) field_detail::ThrowExpected("a list", value);
        std::vector<T, A> out;
        out.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            try {
                out.push_back(Element::Read(value[i], context));
            } catch (const FieldValueError& e) {
                // Each level puts its index in front as the error passes outwards: a bad value at
                // index 2 of the list at index 1 reads "[1]: [2]: expected ...". Exceptions of
                // other types pass through unchanged.
                throw FieldValueError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        return out;
    }
    static Json Write(const std::vector<T, A>& value, FieldWriteContext& context) {
        Json out = Json::array();
        for (const auto& element : value) out.push_back(Element::Write(element, context));
        return out;
    }
    static std::vector<T, A> Copy(const std::vector<T, A>& value, FieldCopyContext& context) {
        std::vector<T, A> out;
        out.reserve(value.size());
        // One by one instead of copying the whole vector, because elements that refer to objects
        // or components have to go through the context.
        for (const auto& element : value) out.push_back(Element::Copy(element, context));
        return out;
    }
};

// References to objects and components, held strongly or weakly.
template <class P>
requires(field_detail::IsSharedPtr<P>::value || field_detail::IsWeakPtr<P>::value) struct FieldCodec<P> {
    using Target = std::conditional_t<field_detail::IsSharedPtr<P>::value, field_detail::IsSharedPtr<P>,
                                      field_detail::IsWeakPtr<P>>;
    using T = typename Target::element;
    // Three cases share this codec: GameObject, Component with the types derived from it, and
    // everything else, which is taken for an asset. An unsuitable pointed-to type can thus still
    // compile and fail only when AssetInfo finds no registration. The base test needs T to be a
    // complete type.
    static constexpr bool kObject = std::is_same_v<T, GameObject>;
    static constexpr bool kComponent = std::is_base_of_v<Component, T>;

    // An expired weak pointer gives null here, so Write stores it as null like an empty one. The
    // shared pointer returned keeps a live target alive while the caller uses it.
    static std::shared_ptr<T> Lock(const P& value) {
        if constexpr (field_detail::IsWeakPtr<P>::value)
            return value.lock();
        else
            return value;
    }
    static ComponentMatcher Matcher() {
        // Built once for each T and kept until the program ends, so a matcher that only views the
        // name stays valid after this returns.
        static const std::string name = engine::TypeName(typeid(T));
        return ComponentMatcher{name, &IsComponentOf<T>, &typeid(T)};
    }
    static const AssetTypeInfo& AssetInfo(const ComponentRegistry& registry) {
        const AssetTypeInfo* info = registry.FindAssetType(typeid(T));
        if (!info) throw std::logic_error("no asset type is registered for " + engine::TypeName(typeid(T)));
        return *info;
    }

    static void CheckRegistered(const ComponentRegistry& registry, std::string_view) {
        if constexpr (!kObject && !kComponent) AssetInfo(registry);
    }
    static std::string TypeName(const ComponentRegistry& registry) {
        if constexpr (kObject)
            return "object reference";
        else if constexpr (kComponent)
            return "reference to " + std::string(Matcher().typeName);
        else
            return "asset " + AssetInfo(registry).name;
    }
    static P Read(const Json& value, FieldReadContext& context) {
        if (value.is_null()) return {};
        if constexpr (kObject || kComponent) {
            if (!value.is_string()) field_detail::ThrowExpected("a path of object names", value);
            const auto& path = value.get_ref<const std::string&>();
            if constexpr (kObject) {
                return context.ResolveObject(path);
            } else {
                // The cast gives null if the component found is not a T. In a weak field the
                // result converts to a weak pointer, so the field does not keep its target alive.
                return std::dynamic_pointer_cast<T>(context.ResolveComponent(path, Matcher()));
            }
        } else {
            if (!value.is_string()) field_detail::ThrowExpected("an asset address", value);
            // A static cast checks nothing at run time: it relies on the context returning an
            // object made for this T's AssetInfo, which is why the info goes along with the
            // address.
            return std::static_pointer_cast<T>(
                context.ResolveAsset(value.get_ref<const std::string&>(), AssetInfo(context.Registry())));
        }
    }
    static Json Write(const P& value, FieldWriteContext& context) {
        auto target = Lock(value);
        if (!target) return nullptr;
        if constexpr (kObject) {
            return context.ObjectPath(*target);
        } else if constexpr (kComponent) {
            return context.ComponentPath(*target, Matcher());
        } else {
            return context.AssetAddress(target.get(), AssetInfo(context.Registry()));
        }
    }
    // The three cases copy differently: objects and components are exchanged through the context
    // for what they map to, while an asset pointer is kept as it is, so original and copy share
    // one asset.
    static P Copy(const P& value, FieldCopyContext& context) {
        auto target = Lock(value);
        if (!target) return value;
        if constexpr (kObject) {
            return context.MapObject(target);
        } else if constexpr (kComponent) {
            return std::dynamic_pointer_cast<T>(context.MapComponent(target));
        } else {
            return value;
        }
    }
};

}  // namespace engine
