// Registers the redeem shop's pages, rows, data source and catalogue with the content loader.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterRedeemComponentTypes(engine::ComponentRegistry& registry);
