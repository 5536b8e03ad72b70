/*
 * Checks how the settings object is filled from the built-in resource ProjectSettings.asset:
 * defaults for members left out, a single read per application, and error texts that name the file
 * and the member. SettingsResources makes a temporary folder and an application that reads from
 * it. A test has to write its JSON before the first call to ProjectSettings::Instance, because the
 * object built then is kept and later changes on disk go unseen.
 */
#include "client/resources/ProjectSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFormat.h"
#include "engine/core/Application.h"

namespace {

namespace fs = std::filesystem;

// An application whose built-in resources hold one settings file with the given text.
struct SettingsResources {
    SettingsResources() {
        std::random_device seed;
        // The random suffix keeps test processes that run side by side out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("orchard-settings-" + std::to_string(seed()));
        fs::create_directories(folder / "builtin");
        auto& registry = engine::ComponentRegistry::Install(app);
        ProjectSettings::RegisterType(registry);
        engine::AssetLoader::Install(app, engine::AssetLoaderOptions{folder / "addressable", folder / "builtin"});
    }
    ~SettingsResources() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // The text is spliced in unquoted, so it may be any JSON value, even the array [] of the error
    // cases. The stream is a temporary that closes at the end of the statement, so the file is
    // complete on return, and a second call replaces the first text.
    void WriteSettings(const std::string& data) {
        std::ofstream(folder / "builtin/ProjectSettings.asset")
            << R"({"type": "ProjectSettings", "data": )" << data << "}";
    }

    fs::path folder;
    engine::Application app;
};

class ProjectSettingsTest : public ::testing::Test, protected SettingsResources {};

TEST_F(ProjectSettingsTest, MembersLeftOutKeepTheirDefaultsAndTheSettingsAreReadOnce) {
    WriteSettings(R"({"assetsParentPath": "Probe", "WorkingSymbols": ["DEBUG"], "targetScreenSize": {"x": 1080}})");
    ProjectSettings& settings = ProjectSettings::Instance();
    EXPECT_EQ(settings.AssetsKeyPath(), "Assets/Probe");
    EXPECT_EQ(settings.WorkingSymbols, std::vector<std::string>{"DEBUG"});
    EXPECT_EQ(settings.targetScreenSize.x, 1080);
    EXPECT_EQ(settings.targetScreenSize.y, 1280) << "a member left out of a nested record keeps the settings' default";
    EXPECT_FALSE(settings.hotFix);
    EXPECT_TRUE(settings.customerDefineSymbols.empty());
    EXPECT_EQ(settings.netResCachePath, "NetResources");
    EXPECT_TRUE(settings.clearUIOnSceneLoad);

    // A second read would now give "Changed", so the same address and the old "Probe" together
    // show that the file was not read again.
    WriteSettings(R"({"assetsParentPath": "Changed"})");
    EXPECT_EQ(&ProjectSettings::Instance(), &settings);
    EXPECT_EQ(ProjectSettings::Instance().assetsParentPath, "Probe");

    // A second registration leaves the first in place.
    ProjectSettings::RegisterType(engine::ComponentRegistry::Current());
    EXPECT_EQ(engine::ComponentRegistry::Current().FindConfigType(typeid(ProjectSettings))->name, "ProjectSettings");
}

TEST_F(ProjectSettingsTest, MissingResourceIsAnError) {
    try {
        ProjectSettings::Instance();
        ADD_FAILURE() << "settings were read from nothing";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the built-in resource \"ProjectSettings\" is missing");
    }
}

TEST(ProjectSettingsErrors, NameTheFileAndTheMember) {
    struct Case {
        const char* data;
        const char* message;
    };
    const Case cases[] = {
        {R"({"assetParentPath": "Orchard"})", "ProjectSettings.asset: data: assetParentPath: unknown member"},
        {R"({"targetScreenSize": {"x": 720, "z": 1}})",
         "ProjectSettings.asset: data: targetScreenSize.z: unknown member"},
        {R"({"targetScreenSize": {"x": "wide"}})", "targetScreenSize.x\": expected a number"},
        {R"({"hotFix": "yes"})", "hotFix\": expected a boolean"},
        {R"({"WorkingSymbols": ["A", 2]})", "WorkingSymbols[1]\": expected a string"},
        {R"([])", "ProjectSettings.asset: data: JSON value: expected an object"},
    };
    for (const Case& c : cases) {
        // The loader keeps what it read, so each document gets an application of its own.
        SettingsResources resources;
        resources.WriteSettings(c.data);
        try {
            ProjectSettings::Instance();
            ADD_FAILURE() << c.data << " was read";
        } catch (const engine::ContentError& e) {
            // The first check looks for the case's own text, the second for the file prefix, which
            // cases such as the "wide" one leave out of their expected text.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.data << "\n" << e.what();
            EXPECT_NE(std::string(e.what()).find("ProjectSettings.asset: data: "), std::string::npos) << e.what();
        }
    }
}

}  // namespace
