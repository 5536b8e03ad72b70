/*
 * Loads scenes by bare name through the scene manager, at once and asynchronously, and checks the
 * objects and references built from the scene files. A load that fails must leave the current
 * scene untouched and report the file's problems, by an exception from the direct call and through
 * the operation's completion from the asynchronous one. The last tests run on the committed sample
 * content instead of files written here.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/ContentCheck.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Camera2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/support/LogExpectations.h"

namespace engine::test {
namespace {

// A scene has several roots, so a reference path begins with the root's own name, as in
// "Canvas/ok"; in a template that name is left out. The Canvas also refers to a different root,
// the camera.
constexpr const char* kLevel = R"({
  "objects": [
    {"name": "Main Camera", "transform": {"$type": "Transform", "localPosition": [0, 0, -10]},
     "components": [{"$type": "Camera2D", "orthographicSize": 6.4}]},
    {"name": "Canvas", "transform": {"$type": "RectTransform"},
     "components": [{"$type": "Canvas", "worldCamera": "Main Camera"}, {"$type": "GraphicRaycaster"},
                    {"$type": "ProbePage", "title": "level", "agreeButton": "Canvas/ok", "panel": "Main Camera"}],
     "children": [{"name": "ok", "transform": {"$type": "RectTransform"},
                   "components": [{"$type": "Image"}, {"$type": "Button"}]}]}
  ]
})";

class SceneFiles : public ContentFixture {
protected:
    // The scene manager finds scene files only after this call, so it comes before any load. The
    // name "Level" then stands for Scenes/Level.scene.
    SceneFiles() {
        InstallSceneFiles(app);
        Write("Scenes/Level.scene", kLevel);
    }
};

TEST_F(SceneFiles, LoadSceneFindsTheSceneFileByName) {
    app.Scenes().LoadScene("Level");
    Scene* scene = app.Scenes().GetSceneByName("Level");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->RootObjects().size(), 2u);
    GameObject* camera = scene->Find("Main Camera");
    GameObject* canvas = scene->Find("Canvas");
    ASSERT_TRUE(camera && canvas);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->worldCamera.lock().get(), camera->GetComponent<Camera2D>());
    auto* page = canvas->GetComponent<ProbePage>();
    EXPECT_EQ(page->panel.get(), camera);
    EXPECT_EQ(&page->agreeButton.lock()->GetGameObject(), scene->Find("Canvas/ok"));
    // References are in place before Awake here as well, as they are for an instantiated template.
    EXPECT_TRUE(page->buttonInAwake);
    EXPECT_EQ(camera->GetTransform().LocalPosition(), Vector3(0, 0, -10));
}

TEST_F(SceneFiles, AsynchronousLoadHoldsActivationBack) {
    auto operation = app.Scenes().LoadSceneAsync("Level");
    // Must be set before frames run, or the scene could become active as soon as its file is read.
    operation->SetAllowSceneActivation(false);
    // The file is read on the scene manager's thread: wait in real time, not in frames.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A held load stops at 0.9, so that value means it is ready and waiting. Frames still have to
    // run for the operation to advance, and the deadline turns a load that hangs into a failed
    // check below.
    while (operation->Progress() < 0.9f && std::chrono::steady_clock::now() < deadline) {
        app.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(operation->Progress(), 0.9f);
    // A few more frames give a scene that ignores the hold the chance to appear.
    app.RunFrames(3);
    EXPECT_EQ(app.Scenes().GetSceneByName("Level"), nullptr);
    operation->SetAllowSceneActivation(true);
    // Building the held scene may still wait for its worker: real time again, not frames.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline) {
        app.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(operation->IsDone());
    ASSERT_NE(app.Scenes().GetSceneByName("Level"), nullptr);
    EXPECT_NE(app.Scenes().GetSceneByName("Level")->Find("Canvas/ok"), nullptr);
}

TEST_F(SceneFiles, BrokenSceneFailsTheLoadWithItsProblems) {
    Write("Scenes/Broken.scene",
          R"({"objects": [{"name": "A", "components": [{"$type": "Canvas", "worldCamera": "B"}]}]})");
    try {
        app.Scenes().LoadScene("Broken");
        ADD_FAILURE() << "a broken scene loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Scenes/Broken.scene: A: Canvas.worldCamera: no object at the path \"B\""),
                  std::string::npos)
            << e.what();
    }
    // The failed load must not leave a partly built scene behind under its name.
    EXPECT_EQ(app.Scenes().GetSceneByName("Broken"), nullptr);
    EXPECT_THROW(app.Scenes().LoadScene("NoSuchScene"), SceneLoadError);
}

TEST_F(SceneFiles, ASceneWithAClipThatDoesNotDecodeLeavesTheOldSceneInPlace) {
    // A good scene is loaded first, so there is something to lose if the failing load unloads it
    // too early.
    app.Scenes().LoadScene("Level");
    Write("Clips/bad.json", R"({"curves": [{"property": "localScale.w", "keys": [{"t": 0, "v": 1}]}]})");
    Write("Scenes/BadClip.scene",
          R"({"objects": [{"name": "Tree", "components": [{"$type": "Animation", "clips": ["Clips/bad.json"]}]}]})");
    try {
        app.Scenes().LoadScene("BadClip");
        ADD_FAILURE() << "a scene with a broken clip loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Tree: Animation.clips: the asset \"Clips/bad.json\" does not decode"),
                  std::string::npos)
            << e.what();
    }
    ASSERT_EQ(app.Scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(app.Scenes().ActiveScene().Name(), "Level");
    EXPECT_NE(app.Scenes().ActiveScene().Find("Canvas/ok"), nullptr);

    // The asynchronous failure is also logged, so the error is expected before the load starts.
    ExpectLog(LogType::Error, "does not decode");
    auto operation = app.Scenes().LoadSceneAsync("BadClip");
    ASSERT_TRUE(RunUntilOnWallClock(app, [&] { return operation->IsDone(); }));
    // The operation finishes although the load failed; the failure is kept in its completion and
    // not thrown from the frame loop.
    EXPECT_TRUE(operation->Completion().IsFaulted());
    EXPECT_EQ(app.Scenes().ActiveScene().Name(), "Level");
}

TEST_F(SceneFiles, SavedSceneLoadsBackTheSame) {
    app.Scenes().LoadScene("Level");
    Json saved = SaveScene(*app.Scenes().GetSceneByName("Level"));
    // The index 1 is the Canvas, the second root, so the order of the roots survives saving.
    EXPECT_EQ(saved["objects"][1]["components"][0]["worldCamera"], "Main Camera");
    Write("Scenes/Again.scene", DumpIndented(saved));
    app.Scenes().LoadScene("Again");
    EXPECT_EQ(DumpIndented(SaveScene(*app.Scenes().GetSceneByName("Again"))), DumpIndented(saved));
}

// The committed samples pass the check with the engine's types alone (the whole folder,
// game types included, is checked by the orchard-assets test).
TEST(CommittedContent, SamplesPassTheCheck) {
    ComponentRegistry registry;
    RegisterUiComponentTypes(registry);
    ContentCheckReport report = CheckContentFolder(SourceAssets() / "addressable", registry);
    // The check covers the whole folder, where files using game types may report problems under
    // this registry; only problems in the samples fail the test.
    for (const auto& problem : report.problems) {
        if (problem.file.starts_with("Assets/Orchard/Samples/") || problem.file.starts_with("Scenes/Sample")) {
            ADD_FAILURE() << problem.Text();
        }
    }
    // With no problems to report, a check that found no files would pass as well, so a minimum
    // number of documents is required.
    EXPECT_GE(report.templates, 2u);
    EXPECT_GE(report.scenes, 1u);
}

class CommittedSamples : public ContentFixture {};

TEST_F(CommittedSamples, SamplePopupIsClickableAndSampleSceneLoads) {
    // The loader is pointed at the source tree, so the loads below read the committed files and
    // not the fixture's folder.
    AssetLoader::Install(app, AssetLoaderOptions{SourceAssets() / "addressable", SourceAssets() / "resources"});
    InstallSceneFiles(app);
    app.Scenes().LoadScene("SampleScene");
    GameObject* canvas = app.Scenes().GetSceneByName("SampleScene")->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->worldCamera.lock().get(),
              app.Scenes().GetSceneByName("SampleScene")->Find("Main Camera")->GetComponent<Camera2D>());
    // Both sides are compared as pointers to Transform, the type GetTransform gives.
    EXPECT_EQ(static_cast<Transform*>(canvas->Find("list")->GetComponent<ScrollRect>()->content.lock().get()),
              &canvas->Find("list/content")->GetTransform());

    auto popup = Instantiate(*Load("Assets/Orchard/Samples/SamplePopup.prefab"), canvas, false);
    auto row = Load("Assets/Orchard/Samples/SampleRow.prefab");
    // The returned handles are dropped at once; the rows live on because their parent holds them,
    // as the count of 3 shows.
    for (int i = 0; i < 3; ++i) Instantiate(*row, canvas->Find("list/content"), false);
    EXPECT_EQ(canvas->Find("list/content")->ChildCount(), 3u);
    auto* button = popup->Find("panel/agreeButton")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    // The handler refers to a local variable, so the button may be pressed only while this test is
    // running.
    button->onClick.Add([&] { ++clicks; });
    app.RunFrames(1);
    // Presses the button directly, without a pointer event, so this covers the click handler and
    // not the hit test.
    button->Press();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test
