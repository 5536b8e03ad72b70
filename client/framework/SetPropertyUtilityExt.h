// Change tests for graphics properties: assign only when the value really changes, and say
// whether it did, so that a caller marks its graphic for rebuilding only then.
#pragma once

#include <memory>

#include "engine/render/Geometry.h"

class SetPropertyUtilityExt {
public:
    static bool SetColor(engine::Color& current, const engine::Color& value) {
        if (current == value) return false;
        current = value;
        return true;
    }

    // Shared references compare by identity; both empty counts as no change.
    template <class T>
    static bool SetClass(std::shared_ptr<T>& current, const std::shared_ptr<T>& value) {
        if ((!current && !value) || current == value) return false;
        current = value;
        return true;
    }
};
