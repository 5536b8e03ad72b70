#include "client/resources/ProjectSettings.h"

#include <fmt/format.h>

#include <memory>
#include <stdexcept>

#include "engine/assets/ConfigAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"

std::string ProjectSettings::AssetsKeyPath() const { return fmt::format("{0}/{1}", "Assets", assetsParentPath); }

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
    if (registry.FindConfigType(typeid(ProjectSettings))) return;
    // FIXME: this is RegisterConfigType<ProjectSettings> written out; that template does not
    // compile yet (it converts a shared_ptr<const T> to shared_ptr<void>). Use it once it does.
    engine::ConfigTypeInfo info;
    info.name = "ProjectSettings";
    info.type = std::type_index(typeid(ProjectSettings));
    info.decode = [](const engine::Json& data) -> std::shared_ptr<void> {
        std::vector<std::string> unknown;
        engine::config_detail::FindUnknownMembers<ProjectSettings>(data, {}, unknown);
        if (!unknown.empty()) throw engine::FieldValueError(unknown.front() + ": unknown member");
        try {
            return std::make_shared<ProjectSettings>(engine::FromJson<ProjectSettings>(data));
        } catch (const engine::JsonDecodeError& e) {
            throw engine::FieldValueError(e.what());
        }
    };
    info.encode = [](const void* record) { return engine::ToJson(*static_cast<const ProjectSettings*>(record)); };
    registry.AddConfigType(std::move(info));
}
