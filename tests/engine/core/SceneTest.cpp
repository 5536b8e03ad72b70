/*
 * Exercises scene loading through a real Application whose frames the tests step by hand. A direct
 * load made outside a frame takes effect before the call returns, one made from Update waits for
 * the end of that frame, and an asynchronous one is prepared first and activated by a later frame.
 * The tests share the fixture's two recipes: "Start" builds one active Marker, "Game" one active
 * and one inactive, and the expected counts follow from that. Loads that fail are expected to
 * leave the earlier scene as it was.
 */
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tests/support/LogExpectations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace engine;
using engine::test::ExpectLog;

namespace {

// Counts its own teardown, so a test can tell a component that was destroyed once from one that
// survived a load. To read the count after its scene is gone, a test has to hold the component by
// shared pointer.
class Marker : public Behaviour {
public:
    int destroyed = 0;

protected:
    void OnDestroy() override { ++destroyed; }
};

class SceneTest : public ::testing::Test {
protected:
    // Only registers the recipes; nothing is built until a test loads a scene by name, so every
    // test picks its own starting scene.
    SceneTest() {
        scenes.RegisterScene("Start", [](Scene&) {
            auto page = GameObject::Create("Loading");
            page->AddComponent<Marker>();
        });
        scenes.RegisterScene("Game", [](Scene&) {
            auto home = GameObject::Create("Home");
            home->AddComponent<Marker>();
            auto hidden = GameObject::Create("Hidden");
            // Deactivated before the Marker is added, so that Marker joins an object that is
            // already inactive and is found only by searches that include inactive ones.
            hidden->SetActive(false);
            hidden->AddComponent<Marker>();
        });
    }

    // Frames until `done` holds; a worker thread prepares the scene meanwhile, so this waits
    // on real time, up to a generous bound.
    bool RunFramesUntil(const std::function<bool()>& done) {
        // The steady clock is used because the engine's own time advances by frames run, not by
        // how long the worker thread takes.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before a frame is run, so one that already holds costs no frame.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            app.RunFrames(1);
            std::this_thread::yield();
        }
        // Asked once more instead of returning true, so running into the deadline gives false,
        // while a condition met by the very last frame still counts.
        return done();
    }

    // Must stay above the reference below: members are initialised in declaration order, and that
    // reference is taken from this object.
    Application app;
    SceneManager& scenes = app.Scenes();
};

}  // namespace

TEST_F(SceneTest, LoadSceneReplacesTheLoadedScenesButKeepsObjectsKeptAcrossLoads) {
    scenes.LoadScene("Start");
    auto kept = GameObject::Create("UIRoot");
    auto keptMarker = kept->AddComponent<Marker>();
    // The object was created while "Start" was active, so without this call the next load would
    // destroy it along with that scene.
    scenes.DontDestroyOnLoad(*kept);
    auto* loading = scenes.ActiveScene().Find("Loading");
    ASSERT_NE(loading, nullptr);
    // Takes shared ownership, because the raw pointer from Find could dangle once the load drops
    // the scene, and the test still asks the object whether it was destroyed.
    auto loadingObject = loading->SharedFromThis<GameObject>();

    scenes.LoadScene("Game");
    EXPECT_EQ(scenes.ActiveScene().Name(), "Game");
    EXPECT_TRUE(loadingObject->IsDestroyed());
    EXPECT_EQ(loadingObject->GetComponent<Marker>(), nullptr) << "its components were let go";
    EXPECT_FALSE(kept->IsDestroyed());
    EXPECT_EQ(keptMarker->destroyed, 0);
    // The kept object does not count as a loaded scene of its own: after the swap "Game" is the
    // only entry.
    EXPECT_EQ(scenes.LoadedScenes().size(), 1u);
}

TEST_F(SceneTest, LoadSceneInsideAFrameHappensAtTheEndOfTheFrame) {
    scenes.LoadScene("Start");
    class Loader : public Behaviour {
    public:
        std::string sceneDuringUpdate;

    protected:
        void Update() override {
            // Lets only the first Update ask for the load. The name doubles as the flag, which
            // works because the active scene's name, "Start", is not empty.
            if (!sceneDuringUpdate.empty()) return;
            Application::Current()->Scenes().LoadScene("Game");
            // Read after the load call and in the same Update, so seeing "Start" here proves that
            // the call did not swap scenes on the spot.
            sceneDuringUpdate = Application::Current()->Scenes().ActiveScene().Name();
        }
    };
    auto loader = GameObject::Create("Loader")->AddComponent<Loader>();
    app.RunFrames(2);
    EXPECT_EQ(loader->sceneDuringUpdate, "Start");
    EXPECT_EQ(scenes.ActiveScene().Name(), "Game");
    EXPECT_TRUE(loader->IsDestroyed());
}

TEST_F(SceneTest, HeldBackLoadStopsAtNinetyPercentUntilAllowedThenActivatesWithinAFrame) {
    scenes.LoadScene("Start");
    // Atomic because the preparation step reads it on a worker thread while the test sets it on
    // the main thread.
    std::atomic<bool> release{false};
    scenes.RegisterScene("Slow", SceneRecipe{[&](const std::function<void(float)>& progress) {
                                                 progress(0.5f);
                                                 while (!release) std::this_thread::yield();
                                                 progress(1.0f);
                                             },
                                             [](Scene&) { GameObject::Create("SlowRoot"); }});
    auto operation = scenes.LoadSceneAsync("Slow");
    operation->SetAllowSceneActivation(false);
    app.RunFrames(3);
    EXPECT_LT(operation->Progress(), 0.9f);
    // The checks above are EXPECTs, which do not leave the test on failure, so the spinning worker
    // is released in any case.
    release = true;
    EXPECT_TRUE(RunFramesUntil([&] { return operation->Progress() >= 0.9f; }));
    // Preparation is complete by now, so these ten frames show that progress stays at 0.9 for as
    // long as activation is withheld.
    app.RunFrames(10);
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(scenes.ActiveScene().Name(), "Start");

    operation->SetAllowSceneActivation(true);
    // One frame is enough because the preparation is already done and only the activation remains.
    app.RunFrames(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_TRUE(operation->Completion().IsSucceeded());
    EXPECT_EQ(scenes.ActiveScene().Name(), "Slow");
    EXPECT_NE(scenes.ActiveScene().Find("SlowRoot"), nullptr);
}

TEST_F(SceneTest, ALoadHeldBackByAPageThatWentAwayDoesNotStallLaterLoads) {
    scenes.LoadScene("Start");
    auto abandoned = scenes.LoadSceneAsync("Game");
    abandoned->SetAllowSceneActivation(false);
    app.RunFrames(2);
    // A direct load replaces the scenes while the first "Game" operation is still held back,
    // leaving nobody to allow it.
    scenes.LoadScene("Start");  // the player reloads
    auto again = scenes.LoadSceneAsync("Game");
    // "Game" has no preparation step, so a single frame activates it unless it is made to wait
    // behind the held operation, which itself never finishes.
    app.RunFrames(1);
    EXPECT_TRUE(again->IsDone());
    EXPECT_EQ(scenes.ActiveScene().Name(), "Game");
    EXPECT_FALSE(abandoned->IsDone());
}

TEST_F(SceneTest, LoadedAndUnloadedNotificationsArriveInOrder) {
    std::vector<std::string> events;
    // The handlers capture a local by reference while the fixture's Application outlives the test
    // body, so both events are cleared before the body returns.
    scenes.sceneLoaded.Add([&](Scene* scene, LoadSceneMode) { events.push_back("loaded " + scene->Name()); });
    scenes.sceneUnloaded.Add([&](Scene* scene) { events.push_back("unloaded " + scene->Name()); });
    scenes.LoadScene("Start");
    scenes.LoadScene("Game");
    scenes.LoadScene("Start", LoadSceneMode::Additive);
    // The replaced scene is reported gone before its successor is reported loaded, and the
    // additive load adds a "loaded" entry without any "unloaded" one.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Start", "unloaded Start", "loaded Game", "loaded Start"}));
    EXPECT_EQ(scenes.ActiveScene().Name(), "Game") << "an additive load keeps the active scene";
    scenes.sceneLoaded.Clear();
    scenes.sceneUnloaded.Clear();
}

TEST_F(SceneTest, FindsActiveComponentsAcrossLoadedScenes) {
    scenes.LoadScene("Game");
    // Only the Marker on "Home" is active. Passing true also counts the one on "Hidden", giving 2,
    // and the disabled one added below makes it 3.
    EXPECT_EQ(scenes.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(scenes.FindObjectsOfType<Marker>(true).size(), 2u);
    auto kept = GameObject::Create("Kept");
    kept->AddComponent<Marker>()->SetEnabled(false);
    scenes.DontDestroyOnLoad(*kept);
    EXPECT_EQ(scenes.FindObjectsOfType<Marker>().size(), 1u) << "a disabled behaviour is not active";
    EXPECT_EQ(scenes.FindObjectsOfType<Marker>(true).size(), 3u);
    EXPECT_EQ(&scenes.FindFirstObjectOfType<Marker>()->GetGameObject(), scenes.ActiveScene().Find("Home"));
}

TEST_F(SceneTest, UnknownSceneIsALoadError) {
    // Both forms throw from the call itself, so an unknown name never yields an operation that
    // fails later.
    EXPECT_THROW(scenes.LoadScene("Nowhere"), SceneLoadError);
    EXPECT_THROW(scenes.LoadSceneAsync("Nowhere"), SceneLoadError);
}

TEST_F(SceneTest, ProviderAnswersForNamesThatAreNotRegistered) {
    scenes.AddSceneProvider([](const std::string& name) -> std::optional<SceneRecipe> {
        // An empty optional says that this provider does not know the name.
        if (name != "FromData") return std::nullopt;
        // The null first member means there is no preparation, only the build step.
        return SceneRecipe{nullptr, [](Scene&) { GameObject::Create("Loaded"); }};
    });
    scenes.LoadScene("FromData");
    EXPECT_NE(scenes.ActiveScene().Find("Loaded"), nullptr);
}

TEST_F(SceneTest, FailedPreparationFailsTheOperationAndKeepsTheOldScene) {
    scenes.LoadScene("Start");
    scenes.RegisterScene(
        "Broken", SceneRecipe{[](const std::function<void(float)>&) { throw std::runtime_error("missing scene file"); },
                              [](Scene&) {}});
    ExpectLog(LogType::Error, "missing scene file");
    // The name is known, so the call succeeds; the exception from the preparation step surfaces
    // only through the operation's completion.
    auto operation = scenes.LoadSceneAsync("Broken");
    EXPECT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
    EXPECT_TRUE(operation->Completion().IsFaulted());
    EXPECT_EQ(scenes.ActiveScene().Name(), "Start");
}

TEST_F(SceneTest, AFailedBuildKeepsTheOldSceneAndReportsNoLoad) {
    scenes.LoadScene("Start");
    // Kept to compare addresses at the end, which shows that the old scene stayed in place and was
    // not torn down.
    Marker* loading = scenes.ActiveScene().Find("Loading")->GetComponent<Marker>();
    scenes.RegisterScene("Broken", [](Scene&) {
        // Throws only after an object exists, so the failed load has a partly built scene to clear
        // away. A leftover would raise the Marker count below from 1 to 2.
        GameObject::Create("HalfBuilt")->AddComponent<Marker>();
        throw std::runtime_error("the clip \"open\" does not decode");
    });
    int loads = 0;
    scenes.sceneLoaded.Add([&](Scene*, LoadSceneMode) { ++loads; });
    EXPECT_THROW(scenes.LoadScene("Broken"), SceneLoadError);

    // Expected only for the asynchronous load, which reports by a log entry and a faulted
    // completion; the direct load above reports by throwing.
    ExpectLog(LogType::Error, "does not decode");
    auto operation = scenes.LoadSceneAsync("Broken");
    EXPECT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
    EXPECT_TRUE(operation->Completion().IsFaulted());

    ASSERT_EQ(scenes.LoadedScenes().size(), 1u);
    EXPECT_EQ(scenes.ActiveScene().Name(), "Start");
    EXPECT_EQ(scenes.ActiveScene().Find("Loading")->GetComponent<Marker>(), loading);
    EXPECT_EQ(loading->destroyed, 0);
    EXPECT_EQ(scenes.FindObjectsOfType<Marker>(true).size(), 1u) << "nothing of the broken scene is left";
    EXPECT_EQ(loads, 0);
    scenes.sceneLoaded.Clear();
}

TEST_F(SceneTest, AnAdditiveSceneUnloadsOnItsOwn) {
    scenes.LoadScene("Game");
    scenes.LoadScene("Start", LoadSceneMode::Additive);
    // Held: the unload frees the scene's objects while the test still reads the marker.
    auto loading = scenes.GetSceneByName("Start")->Find("Loading")->GetComponent<Marker>()->SharedFromThis<Marker>();
    std::vector<std::string> unloaded;
    scenes.sceneUnloaded.Add([&](Scene* scene) { unloaded.push_back(scene->Name()); });
    class Unloader : public Behaviour {
    public:
        bool stillThere = false;

    protected:
        void Update() override {
            SceneManager& scenes = Application::Current()->Scenes();
            // Once the scene is gone, later updates must stop here: unloading a scene that is not
            // loaded throws, and stillThere would be overwritten with false.
            if (!scenes.GetSceneByName("Start")) return;
            scenes.UnloadScene("Start");
            stillThere = scenes.GetSceneByName("Start") != nullptr;
        }
    };
    auto unloader = GameObject::Create("Unloader")->AddComponent<Unloader>();  // in the active "Game"
    app.RunFrames(2);
    EXPECT_TRUE(unloader->stillThere) << "inside a frame it waits for the frame's end";
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Start"}));
    EXPECT_EQ(loading->destroyed, 1);
    ASSERT_EQ(scenes.LoadedScenes().size(), 1u);
    EXPECT_EQ(scenes.ActiveScene().Name(), "Game");
    EXPECT_NE(scenes.ActiveScene().Find("Home"), nullptr);
    EXPECT_THROW(scenes.UnloadScene("Start"), SceneLoadError);
    scenes.sceneUnloaded.Clear();
}

TEST_F(SceneTest, AwaitingTheLoadResumesAfterActivation) {
    auto operation = scenes.LoadSceneAsync("Game");
    std::string seen;
    // A named lambda: its captures must outlive the coroutine it starts.
    auto wait = [&]() -> Task<> {
        co_await operation->Completion();
        seen = Application::Current()->Scenes().ActiveScene().Name();
    };
    Task<> waiter = wait();
    // No preparation is involved, so one frame both activates the scene and resumes the waiting
    // coroutine, which therefore already sees "Game" as active.
    app.RunFrames(1);
    EXPECT_TRUE(waiter.IsCompleted());
    EXPECT_EQ(seen, "Game");
}
