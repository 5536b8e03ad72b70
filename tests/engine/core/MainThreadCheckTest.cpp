// The sanitizer build checks "main thread only" at the entry points whose headers promise it:
// a call from another thread stops the program at the call, naming the entry point, instead
// of starting a data race that shows up somewhere else or never.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/async/FrameScheduler.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/MulticastCallback.h"
#include "engine/core/SceneManager.h"

using namespace engine;

#ifdef ORCHARD_CHECK_MAIN_THREAD

namespace {

class CheckedComponent : public Behaviour {};

struct EntryPointCall {
    const char* entryPoint;
    std::function<void(Application&, GameObject&)> call;
};

const EntryPointCall kCalls[] = {
    {"GameObject::Create", [](Application&, GameObject&) { GameObject::Create("made elsewhere"); }},
    {"GameObject::AddComponent", [](Application&, GameObject& object) { object.AddComponent<CheckedComponent>(); }},
    {"Destroy", [](Application&, GameObject& object) { Destroy(&object); }},
    {"SceneManager::LoadScene", [](Application& app, GameObject&) { app.Scenes().LoadScene("Empty"); }},
    {"FrameScheduler::ScheduleAfterFrames",
     [](Application&, GameObject&) { FrameScheduler::Require("the test").ScheduleAfterFrames(1, [] {}); }},
    {"MulticastCallback::Invoke",
     [](Application&, GameObject&) {
         MulticastCallback<int> callback;
         callback.Invoke(1);
     }},
};

void LoadEmptyScene(Application& app) {
    app.Scenes().RegisterScene("Empty", [](Scene&) {});
    app.Scenes().LoadScene("Empty");
}

}  // namespace

TEST(MainThreadCheck, AnEntryPointCalledFromAnotherThreadAbortsNamingItself) {
    // Each case runs in a fresh copy of this program, which starts no thread but the one
    // that makes the call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : kCalls) {
        SCOPED_TRACE(c.entryPoint);
        EXPECT_DEATH(
            {
                Application app;
                LoadEmptyScene(app);
                auto object = GameObject::Create("target");
                std::thread([&] { c.call(app, *object); }).join();
            },
            std::string("main thread only: ") + c.entryPoint + " was called on another thread");
    }
}

#else

TEST(MainThreadCheck, AnEntryPointCalledFromAnotherThreadAbortsNamingItself) {
    GTEST_SKIP() << "the main-thread check is compiled into the sanitizer build only (scripts/test --sanitize)";
}

#endif
