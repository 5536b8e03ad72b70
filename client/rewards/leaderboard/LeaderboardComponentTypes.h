// Registers the leaderboard's pages and row with the content loader.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterLeaderboardComponentTypes(engine::ComponentRegistry& registry);
