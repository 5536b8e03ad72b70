// An application with a headless renderer, an asset loader over a scratch folder, and a
// component registry holding the UI types and a test page type whose fields cover every
// kind of value, for the content tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"
#include "tests/support/FrameWait.h"

namespace engine::test {

namespace fs = std::filesystem;

enum class ProbeKind { Plain, Fancy, Loud };

// A page-like component with one field of each kind.
class ProbePage : public Behaviour {
public:
    int count = 0;
    double ratio = 0;
    bool flag = false;
    std::string title;
    ProbeKind kind = ProbeKind::Plain;
    Vector2 size;
    Vector3 offset;
    Color tint;
    std::vector<std::string> tags;
    // The page shares ownership of the panel, while the button and labels below are weak
    // references that do not keep their targets alive.
    std::shared_ptr<GameObject> panel;
    std::weak_ptr<Button> agreeButton;
    std::vector<std::weak_ptr<Text>> labels;
    std::shared_ptr<Sprite> icon;
    std::shared_ptr<const AnimationClip> createAni;
    std::shared_ptr<const ObjectTemplate> rowTemplate;

    // What Awake saw, to show that fields are set before it runs.
    std::string titleInAwake;
    bool buttonInAwake = false;

protected:
    // Copies the state at this moment, since a test may change the fields afterwards. The button
    // counts as present only if its weak reference was already set and its target is alive.
    void Awake() override {
        titleInAwake = title;
        buttonInAwake = agreeButton.lock() != nullptr;
    }
};

// The strings are the names that content documents use for these types and fields. A field added
// to ProbePage needs an entry here before a document can set it. The two members filled in by
// Awake are left out, so their values can come only from Awake.
inline void RegisterProbeTypes(ComponentRegistry& registry) {
    registry.RegisterEnum<ProbeKind>(
        "ProbeKind", {{"Plain", ProbeKind::Plain}, {"Fancy", ProbeKind::Fancy}, {"Loud", ProbeKind::Loud}});
    registry.Register<ProbePage>("ProbePage")
        .Base<Behaviour>()
        .Field("count", &ProbePage::count)
        .Field("ratio", &ProbePage::ratio)
        .Field("flag", &ProbePage::flag)
        .Field("title", &ProbePage::title)
        .Field("kind", &ProbePage::kind)
        .Field("size", &ProbePage::size)
        .Field("offset", &ProbePage::offset)
        .Field("tint", &ProbePage::tint)
        .Field("tags", &ProbePage::tags)
        .Field("panel", &ProbePage::panel)
        .Field("agreeButton", &ProbePage::agreeButton)
        .Field("labels", &ProbePage::labels)
        .Field("icon", &ProbePage::icon)
        .Field("createAni", &ProbePage::createAni)
        .Field("rowTemplate", &ProbePage::rowTemplate);
}

inline fs::path SourceAssets() {
    // The path starts at a macro fixed when the tests are built, so it does not rely on the folder
    // they are started from.
    return fs::path(ORCHARD_SOURCE_DIR) / "assets";
}

class ContentFixture : public ::testing::Test {
protected:
    ContentFixture() {
        std::random_device seed;
        folder = fs::temp_directory_path() / ("orchard-content-" + std::to_string(seed()));
        // Both roots are created before the loader is pointed at them, so a test that writes
        // nothing still has two existing, empty folders, apart from the one picture copied below.
        fs::create_directories(folder / "addressable");
        fs::create_directories(folder / "builtin");
        UISystemOptions options;
        options.renderer = RendererOptions{RenderMode::Headless, 720, 1280};
        UISystem::Install(app, options);
        AssetLoader::Install(app, AssetLoaderOptions{folder / "addressable", folder / "builtin"});
        // A plain pointer to the registry installed in the app. Derived fixtures use it to add
        // their own types, which works because this constructor runs before theirs.
        registry = &ComponentRegistry::Install(app);
        RegisterUiComponentTypes(*registry);
        RegisterAnimComponentTypes(*registry);
        RegisterProbeTypes(*registry);
        // Copying does not create folders, so Prepare makes Textures first. If the source picture
        // is missing, the copy throws and the test fails during set-up.
        fs::copy_file(SourceAssets() / "addressable/Assets/Orchard/Samples/Textures/panel.png",
                      Prepare("Textures/panel.png"));
    }
    // A folder that can't be removed is ignored here, as a destructor must not throw.
    ~ContentFixture() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Makes the parent folder of an addressable file and gives its path.
    fs::path Prepare(const std::string& address) {
        fs::path path = folder / "addressable" / address;
        fs::create_directories(path.parent_path());
        return path;
    }
    void Write(const std::string& address, const std::string& text) {
        // The stream closes when the function returns, so the text is on its way to the file
        // system before a later load opens it. An existing file is replaced.
        std::ofstream out(Prepare(address), std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Runs frames until the template is ready; for a template expected to fail, use LoadProblems.
    std::shared_ptr<const ObjectTemplate> Load(const std::string& address) {
        return AwaitResult(app, LoadTemplateAsync(address));
    }
    // The problems of a template that must fail to load.
    std::vector<ContentProblem> LoadProblems(const std::string& address) {
        auto task = LoadTemplateAsync(address);
        // This check does not stop the function, because the fatal ASSERT forms can't be used
        // where a value is returned.
        EXPECT_TRUE(RunUntilCompleted(app, task));
        try {
            task.Result();
        } catch (const ContentError& e) {
            // The list is returned by value, so it outlives the exception. Errors of other types
            // are not caught and fail the test.
            return e.Problems();
        }
        ADD_FAILURE() << address << " loaded without a problem";
        return {};
    }

    fs::path folder;
    // Declared after the folder path, so it is destroyed before it; the files themselves are
    // removed earlier still, in the destructor's body.
    Application app;
    ComponentRegistry* registry = nullptr;
};

}  // namespace engine::test
