// The project's settings asset (a configuration asset of type "ProjectSettings"): the reference resolution of the UI
// canvases, the folder under "Assets" that holds every addressable asset, and whether a scene unload closes the pages.
// Read once per Application from the built-in resource "ProjectSettings" and kept for its
// life. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/json/Record.h"

namespace engine {
class ComponentRegistry;
}

// The folder under "Assets" that the shipped build keeps its addressable assets in.
inline constexpr const char* kShippedAssetsParentPath = "Orchard";

struct ProjectSettingsSize {
    float x = 0;
    float y = 0;
};
ORCHARD_RECORD(ProjectSettingsSize, x, y)

class ProjectSettings {
public:
    bool hotFix = false;
    ProjectSettingsSize targetScreenSize{720, 1280};
    std::vector<std::string> customerDefineSymbols;
    std::vector<std::string> WorkingSymbols;
    std::string assetsParentPath = kShippedAssetsParentPath;
    std::string netResCachePath = "NetResources";
    bool clearUIOnSceneLoad = true;

    // "Assets/<assetsParentPath>": the prefix of every address.
    std::string AssetsKeyPath() const;

    // The current Application's settings, read from the built-in resources on first use.
    // Throws std::runtime_error when the resource is missing, and ContentError when it does
    // not hold valid settings: no address can be built without it.
    static ProjectSettings& Instance();

    // Registers the settings as the configuration type "ProjectSettings"; a second call on
    // the same registry does nothing.
    static void RegisterType(engine::ComponentRegistry& registry);
};
ORCHARD_RECORD(ProjectSettings, hotFix, targetScreenSize, customerDefineSymbols, WorkingSymbols, assetsParentPath,
               netResCachePath, clearUIOnSceneLoad)
