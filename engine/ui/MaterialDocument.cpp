/*
 * Turns a JSON material into a Material, checking each member before it is stored. The reader goes
 * through the members in one pass, sends every number through one shared check, and throws
 * FieldValueError at the first thing it does not accept. The material is returned only after the
 * last member has passed, so a caller never receives a half-read one.
 */
#include "engine/ui/MaterialDocument.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/MaterialEffects.h"

namespace engine {
namespace {

float ReadMaterialNumber(const Json& value, const std::string& where) {
    // The message starts with the path the caller passes in, such as floats._Slider, so the bad
    // entry can be found in the content.
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        throw FieldValueError(where + " must be a finite number");
    return value.get<float>();
}

}  // namespace

std::shared_ptr<Material> ReadMaterial(const Json& document, std::string name) {
    if (!document.is_object())
        throw FieldValueError("a material is an object with \"shader\", \"floats\", \"vectors\"");
    // An empty object is valid: it gives a material with the UI/Default shader and no parameters.
    auto material = std::make_shared<Material>(std::move(name));
    for (const auto& [key, value] : document.items()) {
        if (key == "shader") {
            if (!value.is_string() || !IsKnownShader(value.get_ref<const std::string&>())) {
                throw FieldValueError("\"shader\" must name one of " + KnownShaders());
            }
            material->SetShader(value.get<std::string>());
        } else if (key == "floats") {
            if (!value.is_object()) throw FieldValueError("\"floats\" must be an object of numbers");
            for (const auto& [param, number] : value.items())
                material->SetFloat(param, ReadMaterialNumber(number, "floats." + param));
        } else if (key == "vectors") {
            if (!value.is_object()) throw FieldValueError("\"vectors\" must be an object of lists of numbers");
            for (const auto& [param, list] : value.items()) {
                if (!list.is_array() || list.size() < 2 || list.size() > 4)
                    throw FieldValueError("vectors." + param + " must be a list of 2 to 4 numbers");
                // The size check above keeps i within the four components; [3, 4] is stored as {3,
                // 4, 0, 0}.
                Material::Vector4 v{0, 0, 0, 0};
                for (size_t i = 0; i < list.size(); ++i) v[i] = ReadMaterialNumber(list[i], "vectors." + param);
                material->SetVector(param, v);
            }
        } else {
            throw FieldValueError("unknown member \"" + key +
                                  "\" (a material has \"shader\", \"floats\", \"vectors\")");
        }
    }
    return material;
}

}  // namespace engine
