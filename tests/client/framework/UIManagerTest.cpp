/*
 * Tests how UIManager opens, registers, caches, stacks and closes pages. An open loads a template
 * by path, puts the page on the canvas of its layer, registers it under the last path segment and
 * calls OnCreate; popups also join a stack where only the top is active. Closing destroys a page
 * or parks it under the hidden canvas for reuse. Pages already in a scene are adopted into the
 * same registry. Nearly all tests use the shared fixture, so each starts with a new application
 * and an empty scratch folder.
 */
#include <gtest/gtest.h>

#include "client/framework/UIManager.h"
#include "client/framework/UIUtility.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/framework/FrameworkFixture.h"
#include "tests/support/LogExpectations.h"

namespace client_test {
namespace {

using UIManagerTest = FrameworkFixture;

// A scene page that asks for the manager from its OnCreate, which runs while the manager that
// is being created adopts it.
class ManagerReadingPage : public UIBasePage {
public:
    UIManager* seen = nullptr;
    void OnCreate(const UIArgs& objects) override {
        UIBasePage::OnCreate(objects);
        // Stored for comparison with the pointer that the outer Instance() call returns later.
        seen = UIManager::Instance();
    }
};

TEST(UIManagerNames, PageNameIsTheLastSegmentOfThePath) {
    struct Case {
        const char* path;
        const char* name;
    };
    // A path without a slash is its own name, and deeper folders are dropped:
    // Redeem/Shop/RedeemPage gives RedeemPage. Pages in different folders with the same last
    // segment therefore share one name.
    for (const Case& c : {Case{"Common/UIToastPopup", "UIToastPopup"}, Case{"UIBlock", "UIBlock"},
                          Case{"Redeem/Shop/RedeemPage", "RedeemPage"}}) {
        EXPECT_EQ(UIManager::GetUIName(c.path), c.name) << c.path;
    }
    EXPECT_EQ(UIUtility::GetCanvasName(E_UILayer::Popup), "Canvas_Popup");
}

TEST_F(UIManagerTest, RootHoldsOneScaledCanvasPerLayerAndHidesTheHiddenOne) {
    engine::GameObject* root = Manager().UIRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "UIRoot");
    // The root lives in the scene that survives loads, so the canvases and the parked pages under
    // it do too.
    EXPECT_EQ(root->GetScene(), app.Scenes().DontDestroyOnLoadScene());
    ASSERT_EQ(root->ChildCount(), 5u);
    for (E_UILayer layer : kAllUILayers) {
        engine::Canvas* canvas = Manager().GetCanvas(layer);
        EXPECT_EQ(canvas->GetGameObject().Parent(), root);
        EXPECT_EQ(canvas->GetGameObject().Name(), UIUtility::GetCanvasName(layer));
        EXPECT_EQ(canvas->sortingLayerName, UILayerName(layer));
        auto* scaler = canvas->GetGameObject().GetComponent<engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->referenceResolution.x, 720);
        EXPECT_EQ(scaler->referenceResolution.y, 1280);
        EXPECT_EQ(scaler->screenMatchMode, engine::ScreenMatchMode::Expand);
        // Without a raycaster, pointer input would not reach the graphics on that canvas.
        EXPECT_NE(canvas->GetGameObject().GetComponent<engine::GraphicRaycaster>(), nullptr);
        // Keeping this one canvas inactive is what hides parked pages; their own active flag need
        // not change.
        EXPECT_EQ(canvas->GetGameObject().ActiveSelf(), layer != E_UILayer::Hidden);
    }
}

TEST_F(UIManagerTest, SingletonFlagDecidesWhetherASecondOpenReplacesTheFirst) {
    for (bool singleton : {true, false}) {
        // Each round uses its own path, so pages left from the first round do not count in the
        // second.
        std::string path = singleton ? "Redeem/RedeemPage" : "Redeem/RedeemList";
        WriteProbePage(path, std::string(R"("m_Singleton": )") + (singleton ? "true" : "false"));
        auto first = Open(path);
        auto second = Open(path);
        ASSERT_TRUE(first && second);
        std::string name = UIManager::GetUIName(path);
        EXPECT_EQ(OpenCount(name), singleton ? 1u : 2u) << path;
        // This template does not set m_Cached, so the replaced page is destroyed and not parked.
        EXPECT_EQ(first->IsDestroyed(), singleton) << path;
        // When several copies are open, the lookup by name gives the oldest. A singleton has only
        // the newest left.
        EXPECT_EQ(Manager().FindUI(name), singleton ? second.get() : first.get());
        EXPECT_EQ(second->GetGameObject().Name(), name);
        EXPECT_EQ(second->GetGameObject().Parent(), &CanvasObject(E_UILayer::Default));
    }
}

TEST_F(UIManagerTest, CachedPageIsParkedHiddenAndReusedWithOnCreateAgain) {
    WriteProbePage("Shop/ShopPage", R"("m_Cached": true, "m_UILayer": "Window")");
    auto page = Open("Shop/ShopPage", {std::string("first")});
    ASSERT_TRUE(page);
    page->Close();
    EXPECT_TRUE(page->IsClosed());
    // The shared pointer alone would not prove this, so the destroyed flag is checked as well.
    EXPECT_FALSE(page->IsDestroyed());
    EXPECT_EQ(page->closed, 1);
    EXPECT_EQ(page->GetGameObject().Parent(), &CanvasObject(E_UILayer::Hidden));
    EXPECT_FALSE(page->GetGameObject().ActiveInHierarchy());
    // A parked page is not open, so lookups by name must miss it.
    EXPECT_EQ(Manager().FindUI("ShopPage"), nullptr);

    auto again = Open("Shop/ShopPage", {std::string("second")});
    EXPECT_EQ(again, page);
    // Reuse runs OnCreate again on the same object, with the new arguments. A cached page must
    // therefore reset its state there, as its fields keep their values from the last use.
    EXPECT_EQ(page->created, 2);
    EXPECT_FALSE(page->IsClosed());
    EXPECT_EQ(std::any_cast<std::string>(page->lastArgs.at(0)), "second");
    EXPECT_EQ(page->GetGameObject().Parent(), &CanvasObject(E_UILayer::Window));
    EXPECT_TRUE(page->GetGameObject().ActiveInHierarchy());
    // Taking the page out empties the list but leaves the name in the cache, which is why at()
    // does not throw.
    EXPECT_TRUE(Manager().Cache().at("ShopPage").empty());
}

TEST_F(UIManagerTest, StackPopupsKeepOnlyTheTopActiveAndResumeTheOneBelow) {
    for (const char* path : {"Pop/A", "Pop/B", "Pop/C"})
        WriteProbePage(path, R"("m_IsPopup": true, "m_Singleton": false)");
    // Each open pauses and deactivates only the popup that was on top. When C opens, B is paused
    // but A is not paused again, so both counts are 1.
    auto a = Open("Pop/A");
    auto b = Open("Pop/B");
    auto c = Open("Pop/C");
    EXPECT_FALSE(a->GetGameObject().ActiveSelf());
    EXPECT_FALSE(b->GetGameObject().ActiveSelf());
    EXPECT_TRUE(c->GetGameObject().ActiveSelf());
    EXPECT_EQ(a->paused, 1);
    EXPECT_EQ(b->paused, 1);
    ASSERT_EQ(Manager().PopupStack().size(), 3u);

    // Closing the top reactivates B and calls its OnResume once; A, further down, stays inactive.
    c->Close();
    EXPECT_TRUE(b->GetGameObject().ActiveSelf());
    EXPECT_EQ(b->resumed, 1);
    EXPECT_EQ(Manager().PopupStack().back(), b);

    // Not the top: nothing below it comes back.
    a->Close();
    EXPECT_EQ(a->resumed, 0);
    EXPECT_TRUE(b->GetGameObject().ActiveSelf());
    EXPECT_EQ(b->resumed, 1);
    // The stack went from A, B, C to A, B and then to B alone, so a popup can leave from below the
    // top.
    ASSERT_EQ(Manager().PopupStack().size(), 1u);
    EXPECT_EQ(Manager().PopupStack().front(), b);
}

TEST_F(UIManagerTest, ACachedPopupClosedWhileCoveredComesBackVisible) {
    WriteProbePage("Pop/Cached", R"("m_IsPopup": true, "m_Cached": true)");
    WriteProbePage("Pop/Cover", R"("m_IsPopup": true)");
    auto cached = Open("Pop/Cached");
    // Opening the cover switches off the first popup's own active flag, in addition to what the
    // hidden canvas does later.
    Open("Pop/Cover");
    ASSERT_FALSE(cached->GetGameObject().ActiveSelf());
    Manager().CloseAllPages();
    EXPECT_FALSE(cached->GetGameObject().ActiveInHierarchy()) << "parked under the hidden canvas";

    auto reopened = Open("Pop/Cached");
    ASSERT_EQ(reopened, cached);
    // Moving the page back to a visible canvas is not enough here. Its own flag was cleared while
    // it was covered, so the reopen has to set it again.
    EXPECT_TRUE(reopened->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(Manager().FindUI("Cached"), reopened.get());
}

TEST_F(UIManagerTest, PopupGoesOnThePopupCanvasWhateverItsLayer) {
    WriteProbePage("Pop/TopPopup", R"("m_IsPopup": true, "m_UILayer": "Top")");
    auto page = Open("Pop/TopPopup");
    // The popup flag wins over the Top layer in the template, both in what the page reports and in
    // where it is placed.
    EXPECT_EQ(page->UILayer(), E_UILayer::Popup);
    EXPECT_EQ(page->GetGameObject().Parent(), &CanvasObject(E_UILayer::Popup));
}

TEST_F(UIManagerTest, PageOpenedUnderAParentIsNotRegistered) {
    WriteProbePage("Rows/Row", R"("m_IsPopup": true)");
    auto holder = engine::GameObject::Create("holder", CanvasObject(E_UILayer::Default));
    holder->AddComponent<engine::RectTransform>();
    // With an explicit parent the manager only builds the page and calls OnCreate. Although the
    // template says popup, the page enters neither the registry nor the stack, so the code that
    // opened it has to keep track of it.
    auto page = Await(Manager().OpenUIAsync<ProbePage>("Rows/Row", &holder->GetTransform(), {}));
    EXPECT_EQ(page->GetGameObject().Parent(), holder.get());
    EXPECT_EQ(page->created, 1);
    EXPECT_EQ(Manager().FindUI("Row"), nullptr);
    EXPECT_TRUE(Manager().PopupStack().empty());
}

TEST_F(UIManagerTest, SceneUnloadClosesEveryRegisteredPage) {
    WriteProbePage("Keep/Cached", R"("m_Cached": true)");
    WriteProbePage("Keep/Plain");
    auto cached = Open("Keep/Cached");
    auto plain = Open("Keep/Plain");
    app.Scenes().RegisterScene("Next", [](engine::Scene&) {});
    app.RunFrames(1);  // the manager hooks the scene notifications in its first frame
    app.Scenes().LoadScene("Next");
    app.RunFrames(1);
    EXPECT_TRUE(Manager().Pages().empty());
    EXPECT_TRUE(plain->IsDestroyed());
    // The caching rule also holds for a scene change: the cached page is parked and the plain one
    // destroyed.
    EXPECT_FALSE(cached->IsDestroyed());
    EXPECT_EQ(cached->GetGameObject().Parent(), &CanvasObject(E_UILayer::Hidden));
    // Closed by the manager, not by the page: the page's own flag stays clear.
    EXPECT_FALSE(cached->IsClosed());
    // OnClose still runs, so cleanup belongs there and should not depend on IsClosed().
    EXPECT_EQ(cached->closed, 1);
    EXPECT_FALSE(Manager().UIRoot()->IsDestroyed());
}

TEST_F(UIManagerTest, ScenePageUnderARootCanvasIsAdoptedAfterTheSceneLoads) {
    app.RunFrames(1);
    app.Scenes().RegisterScene("WithPage", [](engine::Scene& scene) {
        auto canvas = engine::GameObject::Create("Canvas", scene);
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto pageObject = engine::GameObject::Create("HomePage", *canvas);
        pageObject->AddComponent<engine::RectTransform>();
        auto page = pageObject->AddComponent<ProbePage>();
        // Set after the component is added, so adoption has to read the layer later than that for
        // the page to land on the Window canvas.
        page->m_UILayer = E_UILayer::Window;
    });
    app.Scenes().LoadScene("WithPage");
    app.RunFrames(2);
    auto* page = dynamic_cast<ProbePage*>(Manager().FindUI("HomePage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetGameObject().Parent(), &CanvasObject(E_UILayer::Window));
    EXPECT_EQ(page->created, 1);
    // An adopted page has no caller to pass arguments, so OnCreate must cope with an empty list.
    EXPECT_TRUE(page->lastArgs.empty());
    // Pages already under UIRoot are left alone by later loads.
    app.Scenes().LoadScene("WithPage", engine::LoadSceneMode::Additive);
    app.RunFrames(2);
    EXPECT_EQ(page->created, 1);
}

TEST_F(UIManagerTest, AScenePageThatReadsTheManagerWhileAdoptedGetsTheOneBeingCreated) {
    auto canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto pageObject = engine::GameObject::Create("HomePage", *canvas);
    pageObject->AddComponent<engine::RectTransform>();
    auto page = pageObject->AddComponent<ManagerReadingPage>();
    // This one call creates the manager, which adopts the page, whose OnCreate asks for the
    // manager again. The nested call has to return the manager under construction.
    UIManager* manager = UIManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(page->seen, manager);
    // Adoption must also finish with the page registered, despite the nested access.
    EXPECT_EQ(manager->FindUI("HomePage"), page.get());
}

TEST_F(UIManagerTest, TemplatesWithoutAPageOrOfAnotherTypeOrMissingChangeNothing) {
    WritePage("Bare/NoPage", R"({"name": "NoPage", "transform": {"$type": "RectTransform"}})");
    WriteProbePage("Bare/Other", "", "OtherPage");
    // A template without a page component gives a null page and not an exception, and the next
    // check shows that no object stays behind on the canvas.
    EXPECT_EQ(Open("Bare/NoPage"), nullptr);
    EXPECT_EQ(CanvasObject(E_UILayer::Default).ChildCount(), 0u);

    // A page of the wrong type and a missing template fail alike. The open itself returns a task,
    // and the PageOpenError comes out only when its result is read.
    for (const char* path : {"Bare/Other", "Bare/Missing"}) {
        auto task = Manager().OpenUIAsync<ProbePage>(path, nullptr, {});
        ASSERT_TRUE(engine::test::RunUntilCompleted(app, task));
        EXPECT_THROW(task.Result(), PageOpenError) << path;
    }
    EXPECT_TRUE(Manager().Pages().empty());
    EXPECT_EQ(CanvasObject(E_UILayer::Default).ChildCount(), 0u);
    // Destruction can take until the end of a frame, so one frame runs before looking for
    // leftovers under the hidden canvas.
    app.RunFrames(1);
    EXPECT_EQ(CanvasObject(E_UILayer::Hidden).ChildCount(), 0u);

    // The expectation comes first because the failure is logged while the later frames run.
    engine::test::ExpectLog(engine::LogType::Exception, "Bare/Missing");
    Manager().OpenUIAsyncForget("Bare/Missing");
    // The forgetting open returns no task to wait on. A second open of the same path serves as a
    // clock: once it has failed, the first has had its time to fail and log.
    auto witness = Manager().OpenUIAsync("Bare/Missing");
    ASSERT_TRUE(engine::test::RunUntilCompleted(app, witness));
    // Reads the stored failure without rethrowing it.
    EXPECT_NE(witness.Exception(), nullptr);
}

TEST_F(UIManagerTest, PreloadedTemplatesOpenInTheSameFrame) {
    WriteProbePage("Pre/One");
    WriteProbePage("Pre/Two");
    Await(Manager().PreloadUI({"Pre/One", "Pre/Two"}));
    auto open = Manager().OpenUIAsync<ProbePage>("Pre/Two", nullptr, {});
    // No frame has run since the call, so the template must have come from the preload and not
    // from a new load.
    EXPECT_TRUE(open.IsCompleted());
    EXPECT_NE(open.Result(), nullptr);
}

}  // namespace
}  // namespace client_test
