// Checks every content document under a folder the way loading would: templates (".prefab"),
// scenes (".scene") and configuration assets (".asset") against the component registry,
// with the assets they refer to resolved in the same folder; every other file of a known
// kind must read and decode. Collects every problem instead of stopping at the first.
// Thread-safe once registration is over (it converts no assets).
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "engine/assets/SceneFormat.h"

namespace engine {

class ComponentRegistry;

struct ContentCheckReport {
    std::size_t templates = 0;
    std::size_t scenes = 0;
    std::size_t configs = 0;
    std::size_t otherFiles = 0;
    // Files are named by their address in the folder.
    std::vector<ContentProblem> problems;
};

ContentCheckReport CheckContentFolder(const std::filesystem::path& root, const ComponentRegistry& registry);

}  // namespace engine
