// Serialisation of plain records by field name. A record is a struct of public fields,
// declared once with ORCHARD_RECORD after its definition, at namespace scope and in the
// struct's own namespace:
//
//     struct RewardSubmitRequest { int type = 0; int reward_num = 0; std::string source; };
//     ORCHARD_RECORD(RewardSubmitRequest, type, reward_num, source)
//
// Writing emits the members in declaration order. Reading starts from a default-constructed
// record: a missing member (or null, for text, lists, maps, records and optionals) keeps the
// default, extra members are ignored, and anything that does not fit the field's type throws
// JsonDecodeError naming the member's path. Numbers are never coerced silently: 3.7 is not
// an int and 300 is not an int8_t.
//
// Field types: bool, every integer type, enumerations (as their number), float, double,
// std::string, Json (kept as is), std::vector, std::optional, std::map with text keys, and
// other records.
// Stateless and thread-safe.
#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

#define ORCHARD_RECORD_PARENS ()
#define ORCHARD_RECORD_EXPAND(...) \
    ORCHARD_RECORD_EXPAND4(ORCHARD_RECORD_EXPAND4(ORCHARD_RECORD_EXPAND4(ORCHARD_RECORD_EXPAND4(__VA_ARGS__))))
#define ORCHARD_RECORD_EXPAND4(...) \
    ORCHARD_RECORD_EXPAND3(ORCHARD_RECORD_EXPAND3(ORCHARD_RECORD_EXPAND3(ORCHARD_RECORD_EXPAND3(__VA_ARGS__))))
#define ORCHARD_RECORD_EXPAND3(...) \
    ORCHARD_RECORD_EXPAND2(ORCHARD_RECORD_EXPAND2(ORCHARD_RECORD_EXPAND2(ORCHARD_RECORD_EXPAND2(__VA_ARGS__))))
#define ORCHARD_RECORD_EXPAND2(...) \
    ORCHARD_RECORD_EXPAND1(ORCHARD_RECORD_EXPAND1(ORCHARD_RECORD_EXPAND1(ORCHARD_RECORD_EXPAND1(__VA_ARGS__))))
#define ORCHARD_RECORD_EXPAND1(...) __VA_ARGS__
// Applies `macro` to every field name (up to 256 fields).
#define ORCHARD_RECORD_FOR_EACH(macro, ...) \
    __VA_OPT__(ORCHARD_RECORD_EXPAND(ORCHARD_RECORD_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ORCHARD_RECORD_FOR_EACH_STEP(macro, field, ...) \
    macro(field) __VA_OPT__(ORCHARD_RECORD_FOR_EACH_AGAIN ORCHARD_RECORD_PARENS(macro, __VA_ARGS__))
#define ORCHARD_RECORD_FOR_EACH_AGAIN() ORCHARD_RECORD_FOR_EACH_STEP
#define ORCHARD_RECORD_VISIT(field) visit(#field, record.field);
#define ORCHARD_RECORD_COUNT(field) +1
#define ORCHARD_RECORD_UNPAREN(...) __VA_ARGS__

// Declares the fields of a plain record, in declaration order.
#define ORCHARD_RECORD(Type, ...)                                                                                  \
    [[maybe_unused]] inline constexpr bool OrchardIsRecord(const Type*) {                                          \
        return true;                                                                                               \
    }                                                                                                              \
    [[maybe_unused]] inline constexpr std::size_t OrchardFieldCount(const Type*) {                                 \
        return 0 ORCHARD_RECORD_FOR_EACH(ORCHARD_RECORD_COUNT, __VA_ARGS__);                                       \
    }                                                                                                              \
    template <class OrchardVisitor>                                                                                \
    inline void OrchardVisitFields([[maybe_unused]] Type& record, [[maybe_unused]] OrchardVisitor&& visit) {       \
        ORCHARD_RECORD_FOR_EACH(ORCHARD_RECORD_VISIT, __VA_ARGS__)                                                 \
    }                                                                                                              \
    template <class OrchardVisitor>                                                                                \
    inline void OrchardVisitFields([[maybe_unused]] const Type& record, [[maybe_unused]] OrchardVisitor&& visit) { \
        ORCHARD_RECORD_FOR_EACH(ORCHARD_RECORD_VISIT, __VA_ARGS__)                                                 \
    }

// The same for a class template; both the parameter list and the type go in parentheses:
//     ORCHARD_RECORD_TEMPLATE((class T), (ServerResponse<T>), code, message, data)
#define ORCHARD_RECORD_TEMPLATE(Params, Type, ...)                                                        \
    template <ORCHARD_RECORD_UNPAREN Params>                                                              \
    [[maybe_unused]] inline constexpr bool OrchardIsRecord(const ORCHARD_RECORD_UNPAREN Type*) {          \
        return true;                                                                                      \
    }                                                                                                     \
    template <ORCHARD_RECORD_UNPAREN Params>                                                              \
    [[maybe_unused]] inline constexpr std::size_t OrchardFieldCount(const ORCHARD_RECORD_UNPAREN Type*) { \
        return 0 ORCHARD_RECORD_FOR_EACH(ORCHARD_RECORD_COUNT, __VA_ARGS__);                              \
    }                                                                                                     \
    template <ORCHARD_RECORD_UNPAREN Params, class OrchardVisitor>                                        \
    inline void OrchardVisitFields([[maybe_unused]] ORCHARD_RECORD_UNPAREN Type& record,                  \
                                   [[maybe_unused]] OrchardVisitor&& visit) {                             \
        ORCHARD_RECORD_FOR_EACH(ORCHARD_RECORD_VISIT, __VA_ARGS__)                                        \
    }                                                                                                     \
    template <ORCHARD_RECORD_UNPAREN Params, class OrchardVisitor>                                        \
    inline void OrchardVisitFields([[maybe_unused]] const ORCHARD_RECORD_UNPAREN Type& record,            \
                                   [[maybe_unused]] OrchardVisitor&& visit) {                             \
        ORCHARD_RECORD_FOR_EACH(ORCHARD_RECORD_VISIT, __VA_ARGS__)                                        \
    }

namespace engine {
namespace json_detail {

// Ordinary lookup must find something named OrchardIsRecord for the call below to be a
// call at all; the records' own overloads are then found by argument-dependent lookup.
void OrchardIsRecord() = delete;

template <class T>
concept Record = requires(const T* p) {
    { OrchardIsRecord(p) } -> std::same_as<bool>;
};

// The member path of the value being read or written, kept as a chain of stack frames so
// that nothing is allocated unless an error needs the text.
struct PathNode {
    const PathNode* parent = nullptr;
    std::string_view member;
    std::size_t index = 0;
    bool isIndex = false;  // a list element: index counts, member does not
};

std::string PathText(const PathNode* path);
[[noreturn]] void ThrowDecodeError(const PathNode* path, std::string_view problem);
[[noreturn]] void ThrowTypeMismatch(const PathNode* path, std::string_view expected, const Json& found);
[[noreturn]] void ThrowEncodeError(const PathNode* path, std::string_view problem);

// A float is written with the shortest digits that read back as the same float (0.1f as
// 0.1, not 0.10000000149011612). Non-finite values throw JsonEncodeError.
void EncodeFloatingPoint(float value, Json& out, const PathNode* path);
void EncodeFloatingPoint(double value, Json& out, const PathNode* path);
void EncodeFloatingPoint(long double value, Json& out, const PathNode* path);

template <class T>
struct Codec {
    static_assert(sizeof(T) == 0, "not a supported field type; a struct needs ORCHARD_RECORD after its definition");
};

template <>
struct Codec<bool> {
    static void Encode(bool value, Json& out, const PathNode*) { out = value; }
    static void Decode(const Json& in, bool& value, const PathNode* path) {
        if (!in.is_boolean()) ThrowTypeMismatch(path, "a boolean", in);
        value = in.get<bool>();
    }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> {
    static void Encode(T value, Json& out, const PathNode*) { out = value; }
    static void Decode(const Json& in, T& value, const PathNode* path) {
        if (in.is_number_unsigned()) {
            auto number = in.get<std::uint64_t>();
            if (!std::in_range<T>(number)) ThrowDecodeError(path, "number out of range");
            value = static_cast<T>(number);
        } else if (in.is_number_integer()) {
            auto number = in.get<std::int64_t>();
            if (!std::in_range<T>(number)) ThrowDecodeError(path, "number out of range");
            value = static_cast<T>(number);
        } else if (in.is_number_float()) {
            // 1e2 and 5.0 are whole numbers written another way; 3.7 is not an integer.
            double number = in.get<double>();
            if (number != std::trunc(number)) ThrowDecodeError(path, "expected an integer, found a fractional number");
            if (number < -0x1p63 || number >= 0x1p64) ThrowDecodeError(path, "number out of range");
            if (number < 0) {
                auto whole = static_cast<std::int64_t>(number);
                if (!std::in_range<T>(whole)) ThrowDecodeError(path, "number out of range");
                value = static_cast<T>(whole);
            } else {
                auto whole = static_cast<std::uint64_t>(number);
                if (!std::in_range<T>(whole)) ThrowDecodeError(path, "number out of range");
                value = static_cast<T>(whole);
            }
        } else {
            ThrowTypeMismatch(path, "an integer", in);
        }
    }
};

// An enumeration travels as its number; a number that names no enumerator is still read,
// as the enumeration's own range allows.
template <class T>
requires std::is_enum_v<T>
struct Codec<T> {
    using Number = std::underlying_type_t<T>;
    static void Encode(T value, Json& out, const PathNode* path) {
        Codec<Number>::Encode(static_cast<Number>(value), out, path);
    }
    static void Decode(const Json& in, T& value, const PathNode* path) {
        Number number{};
        Codec<Number>::Decode(in, number, path);
        value = static_cast<T>(number);
    }
};

template <class T>
requires std::is_floating_point_v<T>
struct Codec<T> {
    static void Encode(T value, Json& out, const PathNode* path) { EncodeFloatingPoint(value, out, path); }
    static void Decode(const Json& in, T& value, const PathNode* path) {
        if (!in.is_number()) ThrowTypeMismatch(path, "a number", in);
        double number = in.get<double>();
        if (std::abs(number) > static_cast<double>(std::numeric_limits<T>::max()))
            ThrowDecodeError(path, "number out of range");
        value = static_cast<T>(number);
    }
};

template <>
struct Codec<std::string> {
    static void Encode(const std::string& value, Json& out, const PathNode*) { out = value; }
    static void Decode(const Json& in, std::string& value, const PathNode* path) {
        if (in.is_null()) return;
        if (!in.is_string()) ThrowTypeMismatch(path, "a string", in);
        value = in.get_ref<const std::string&>();
    }
};

template <>
struct Codec<Json> {
    static void Encode(const Json& value, Json& out, const PathNode*) { out = value; }
    static void Decode(const Json& in, Json& value, const PathNode*) { value = in; }
};

template <class T>
struct Codec<std::optional<T>> {
    static void Encode(const std::optional<T>& value, Json& out, const PathNode* path) {
        if (value)
            Codec<T>::Encode(*value, out, path);
        else
            out = nullptr;
    }
    static void Decode(const Json& in, std::optional<T>& value, const PathNode* path) {
        if (in.is_null()) {
            value.reset();
            return;
        }
        T element{};
        Codec<T>::Decode(in, element, path);
        value = std::move(element);
    }
};

template <class T, class Allocator>
struct Codec<std::vector<T, Allocator>> {
    static void Encode(const std::vector<T, Allocator>& value, Json& out, const PathNode* path) {
        out = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            PathNode node{path, {}, i, true};
            Json element;
            Codec<T>::Encode(value[i], element, &node);
            out.push_back(std::move(element));
        }
    }
    static void Decode(const Json& in, std::vector<T, Allocator>& value, const PathNode* path) {
        if (in.is_null()) return;
        if (!in.is_array()) ThrowTypeMismatch(path, "a list", in);
        std::vector<T, Allocator> elements;
        elements.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            PathNode node{path, {}, i, true};
            T element{};
            Codec<T>::Decode(in[i], element, &node);
            elements.push_back(std::move(element));
        }
        value = std::move(elements);
    }
};

template <class T, class Compare, class Allocator>
struct Codec<std::map<std::string, T, Compare, Allocator>> {
    using Map = std::map<std::string, T, Compare, Allocator>;
    static void Encode(const Map& value, Json& out, const PathNode* path) {
        out = Json::object();
        for (const auto& [key, element] : value) {
            PathNode node{path, key, 0, false};
            Codec<T>::Encode(element, out[key], &node);
        }
    }
    static void Decode(const Json& in, Map& value, const PathNode* path) {
        if (in.is_null()) return;
        if (!in.is_object()) ThrowTypeMismatch(path, "an object", in);
        Map elements;
        for (const auto& [key, element] : in.items()) {
            PathNode node{path, key, 0, false};
            T decoded{};
            Codec<T>::Decode(element, decoded, &node);
            elements.insert_or_assign(key, std::move(decoded));
        }
        value = std::move(elements);
    }
};

template <Record T>
struct Codec<T> {
    static void Encode(const T& value, Json& out, const PathNode* path) {
        out = Json::object();
        // Field names are unique, so members are appended without the ordered map's
        // linear search for an existing key.
        auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        members.reserve(OrchardFieldCount(static_cast<const T*>(nullptr)));
        OrchardVisitFields(value, [&](const char* name, const auto& field) {
            PathNode node{path, name, 0, false};
            members.emplace_back(name, nullptr);
            Codec<std::remove_cvref_t<decltype(field)>>::Encode(field, members.back().second, &node);
        });
    }
    static void Decode(const Json& in, T& value, const PathNode* path) {
        if (in.is_null()) return;
        if (!in.is_object()) ThrowTypeMismatch(path, "an object", in);
        OrchardVisitFields(value, [&](const char* name, auto& field) {
            auto member = in.find(name);
            if (member == in.end()) return;
            PathNode node{path, name, 0, false};
            Codec<std::remove_cvref_t<decltype(field)>>::Decode(*member, field, &node);
        });
    }
};

}  // namespace json_detail

// The JSON value of a record (or of any supported field type). Throws JsonEncodeError for a
// non-finite number.
template <class T>
Json ToJson(const T& value) {
    Json out;
    json_detail::Codec<T>::Encode(value, out, nullptr);
    return out;
}

// Reads a value of type T, starting from T's defaults. Throws JsonDecodeError.
template <class T>
T FromJson(const Json& json) {
    T value{};
    json_detail::Codec<T>::Decode(json, value, nullptr);
    return value;
}

// Compact JSON text of a record.
template <class T>
std::string ToJsonText(const T& value) {
    return DumpCompact(ToJson(value));
}

// Parses and reads a record. Throws JsonParseError for bad text, JsonDecodeError for a bad shape.
template <class T>
T FromJsonText(std::string_view text) {
    return FromJson<T>(ParseJson(text));
}

}  // namespace engine
