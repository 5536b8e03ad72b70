// Turns the short asset paths that callers use ("Game/TreeConfig.asset", "Common/UIToastPopup")
// into full addresses under the addressable root named by ProjectSettings. Main thread only
// (it reads the current Application's settings).
#pragma once

#include <string>
#include <string_view>

class ResUtility {
public:
    // "Assets/<root>/<path>"; the path carries its own extension.
    static std::string GetAddressAssetPath(std::string_view path);
    // "Assets/<root>/<path>" and the template extension (".prefab").
    static std::string GetAddressTemplatePath(std::string_view path);
};
