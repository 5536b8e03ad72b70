// Registers the collect-phone page's component types with the content registry. Called once
// at start-up.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterGetPhoneComponentTypes(engine::ComponentRegistry& registry);
