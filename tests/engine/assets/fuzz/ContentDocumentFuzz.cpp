// Fuzz target: arbitrary bytes as a scene or template document. Parsing may fail with
// JsonParseError; the document checks must report everything else as problems and never
// throw, crash or trip a sanitizer. The first byte picks a template or a scene.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/anim/AnimComponentTypes.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentLoader.h"
#include "engine/json/JsonErrors.h"
#include "engine/ui/UiComponentTypes.h"

namespace {

const engine::ComponentRegistry& Registry() {
    static const engine::ComponentRegistry* registry = [] {
        auto* made = new engine::ComponentRegistry();
        engine::RegisterUiComponentTypes(*made);
        engine::RegisterAnimComponentTypes(*made);
        return made;
    }();
    return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    engine::Json document;
    try {
        document = engine::ParseJson(text);
    } catch (const engine::JsonParseError&) {
        return 0;
    }
    std::vector<engine::ContentProblem> problems;
    if (data[0] % 2 == 0) {
        engine::ParseTemplateDocument(document, "fuzz.prefab", Registry(), problems);
    } else {
        engine::ParseSceneDocument(document, "fuzz.scene", Registry(), problems);
    }
    for (const auto& problem : problems) {
        if (problem.message.empty()) std::abort();
    }
    return 0;
}
