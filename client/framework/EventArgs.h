// The argument record of the text-keyed event bus: a list of values of any type, or none
// at all. Value type; not synchronised.
#pragma once

#include <any>
#include <optional>
#include <vector>

struct EventArgs {
    std::optional<std::vector<std::any>> args;

    // The element at argIndex as a T. Nothing when there are no arguments, the index is
    // outside them, or the element holds no value; an element of another type throws
    // std::bad_any_cast, since that is a programming error of the publisher.
    template <class T>
    std::optional<T> Argument(int argIndex) const {
        if (!args || argIndex < 0 || argIndex >= static_cast<int>(args->size())) return std::nullopt;
        const std::any& element = (*args)[static_cast<std::size_t>(argIndex)];
        if (!element.has_value()) return std::nullopt;
        return std::any_cast<T>(element);
    }
};
