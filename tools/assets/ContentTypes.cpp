#include "tools/assets/ContentTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/UiComponentTypes.h"

void RegisterContentTypes(engine::ComponentRegistry& registry) {
    engine::RegisterUiComponentTypes(registry);
}
