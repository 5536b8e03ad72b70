#include "client/resources/ProjectSettings.h"

#include <fmt/format.h>

#include <memory>
#include <stdexcept>

#include "engine/assets/ConfigAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"

std::string ProjectSettings::AssetsKeyPath() const {
    return fmt::format("{0}/{1}", "Assets", assetsParentPath);
}

ProjectSettings& ProjectSettings::Instance() {
    auto& app = engine::Application::Require("ProjectSettings::Instance");
    if (auto* loaded = app.Services().Find<ProjectSettings>()) return *loaded;
    auto read = engine::LoadBuiltinConfig<ProjectSettings>("ProjectSettings");
    if (!read) throw std::runtime_error("the built-in resource \"ProjectSettings\" is missing");
    auto shared = std::make_shared<ProjectSettings>(*read);
    app.Services().Provide(shared);
    return *shared;
}

void ProjectSettings::RegisterType(engine::ComponentRegistry& registry) {
    // Safe to call more than once, as any library that reads the settings may register them;
    // the registry itself refuses a configuration type named twice.
    if (registry.FindConfigType(typeid(ProjectSettings))) return;
    engine::RegisterConfigType<ProjectSettings>(registry, "ProjectSettings");
}
