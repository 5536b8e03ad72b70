// Materials as content stores them: a JSON document
//   {"shader": "UI/GuideMaskCircle", "floats": {"_Slider": 120}, "vectors": {"_Center": [0, 0]}}
// with every member optional; vectors take 2 to 4 numbers (the rest are 0). Thread-safe.
#pragma once

#include <memory>
#include <string>

#include "engine/json/Json.h"
#include "engine/ui/Material.h"

namespace engine {

// Throws FieldValueError naming the member for an unknown shader or member, or a value that
// is not a finite number.
std::shared_ptr<Material> ReadMaterial(const Json& document, std::string name);

}  // namespace engine
