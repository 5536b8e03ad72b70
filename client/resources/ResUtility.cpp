/*
 * Builds addresses by plain joining: with the root "Orchard", the template path
 * "Common/UIToastPopup" becomes "Assets/Orchard/Common/UIToastPopup.prefab"; slashes and
 * extensions already in the path are not checked.
 */
#include "client/resources/ResUtility.h"

#include <fmt/format.h>

#include "client/resources/ProjectSettings.h"
#include "engine/assets/ContentLoader.h"

std::string ResUtility::GetAddressAssetPath(std::string_view path) {
    return fmt::format("{0}/{1}", ProjectSettings::Instance().AssetsKeyPath(), path);
}

std::string ResUtility::GetAddressTemplatePath(std::string_view path) {
    return GetAddressAssetPath(path) + std::string(engine::kTemplateExtension);
}
