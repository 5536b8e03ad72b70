/*
 * Pins down when components wake, start, update and end. Recording components append to one shared
 * call log, which a test empties and compares after each step: change something, run frames, take
 * the calls. Waking and enabling happen inside the call that causes them, Start and the updates
 * need a frame, and a plain Destroy marks at once but finishes at the end of a frame. Further
 * tests cover the object tree, transforms, activation batches and frame callbacks.
 */
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/LifecycleRunner.h"
#include "engine/core/Transform.h"
#include "tests/support/LogExpectations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using engine::test::ExpectLog;

namespace {

// Points at the running test's log without owning it. While it is null, recorders stay silent.
std::vector<std::string>* g_Calls = nullptr;

// Writes each lifecycle call as "<name>.<call>".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag) : m_Tag(std::move(tag)) {}
    void Record(const char* call) {
        if (g_Calls) g_Calls->push_back(m_Tag + "." + call);
    }

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        Record("Update");
        ++updates;
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

public:
    // Counts updates apart from the log, for tests that care about how many ran and not about
    // their order.
    int updates = 0;

private:
    std::string m_Tag;
};

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() { g_Calls = &calls; }
    // Members are destroyed in reverse order, calls before app, and the end of the application
    // still sends OnDisable and OnDestroy to living recorders. Clearing the pointer here, before
    // either member goes, keeps those late calls from writing into a destroyed vector.
    ~LifecycleTest() override { g_Calls = nullptr; }

    // Leaves the log empty, so the next comparison sees only calls made since this one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    Application app;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdate) {
    auto object = GameObject::Create("A");
    object->AddComponent<Recorder>("a");
    // The object is active, so AddComponent itself wakes and enables the behaviour; no frame has
    // run yet.
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
    app.RunFrames(2);
    EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesWhenActivated) {
    auto object = GameObject::Create("A");
    object->SetActive(false);
    auto recorder = object->AddComponent<Recorder>("a");
    app.RunFrames(1);
    EXPECT_EQ(Take(), Calls{}) << "nothing runs on an object that was never active";
    object->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
    app.RunFrames(1);
    EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
    // Both switches happen between two frames and still give an OnDisable and an OnEnable, since
    // activation changes are carried out on the spot and not merged.
    object->SetActive(false);
    object->SetActive(true);
    app.RunFrames(1);
    EXPECT_EQ(Take(), (Calls{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}))
        << "Awake and Start run once in a life";
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButWaitsForEnableBeforeStart) {
    auto object = GameObject::Create("A");
    auto recorder = std::make_shared<Recorder>("a");
    // Has to come before the attach: the object is active, so attaching an enabled recorder would
    // run OnEnable at once.
    recorder->SetEnabled(false);
    object->AttachComponent(recorder);
    app.RunFrames(1);
    EXPECT_EQ(Take(), (Calls{"a.Awake"}));
    recorder->SetEnabled(true);
    app.RunFrames(1);
    EXPECT_EQ(Take(), (Calls{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationReachesChildrenTopDownAndStopsAtInactiveOnes) {
    auto parent = GameObject::Create("P");
    parent->SetActive(false);
    auto child = GameObject::Create("C", *parent);
    auto hidden = GameObject::Create("H", *parent);
    hidden->SetActive(false);
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    hidden->AddComponent<Recorder>("h");
    // The pass finishes Awake and OnEnable on the parent before it goes down to the child. H has
    // its own active flag switched off, so turning on the parent does not reach it.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    EXPECT_FALSE(hidden->ActiveInHierarchy());
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"p.OnDisable", "c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyMarksAtOnceAndEndsLifeAtTheEndOfTheFrame) {
    auto parent = GameObject::Create("P");
    auto child = GameObject::Create("C", *parent);
    auto parentRecorder = parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    app.RunFrames(1);
    Take();

    class Killer : public Behaviour {
    public:
        std::shared_ptr<GameObject> target;
        bool sawDestroyed = false;
        std::size_t rootsAfter = 99;

    protected:
        // The target is handed over after the killer's first frame, so until then this does
        // nothing. Dropping the handle afterwards makes the kill happen once and leaves the killer
        // holding nothing.
        void Update() override {
            if (!target) return;
            Destroy(target.get());
            sawDestroyed = target->IsDestroyed();
            target.reset();
        }
    };
    auto killerObject = GameObject::Create("K");
    auto killer = killerObject->AddComponent<Killer>();
    app.RunFrames(1);  // Start of the killer
    Take();
    killer->target = parent;
    // Both recorders are marked after their Update, so neither gets a LateUpdate. At the end of
    // the frame OnDisable runs through the whole subtree before the first OnDestroy, unlike
    // waking, which completes one component before the next.
    app.RunFrames(1);
    EXPECT_TRUE(killer->sawDestroyed);
    EXPECT_TRUE(parent->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed()) << "the subtree goes with its root";
    EXPECT_TRUE(parentRecorder->IsDestroyed()) << "its components read as destroyed too";
    // The killer updates after the recorders, so they had their Update this frame; the
    // end-of-life calls come after LateUpdate.
    EXPECT_EQ(Take(), (Calls{"p.Update", "c.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    // One more frame shows that the end-of-life calls are not repeated.
    app.RunFrames(1);
    EXPECT_EQ(Take(), Calls{});
}

TEST_F(LifecycleTest, DestroyedObjectLeavesItsParentAndTheScene) {
    auto parent = GameObject::Create("P");
    auto child = GameObject::Create("C", *parent);
    // The child is unlinked inside this call, without a frame. The test's own handle keeps it
    // valid for the check of its parent below.
    Destroy(child.get());
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(parent->Find("C"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateEndsLifeNow) {
    auto object = GameObject::Create("A");
    object->AddComponent<Recorder>("a");
    Take();
    // Both end-of-life calls are made before this returns.
    DestroyImmediate(object.get());
    EXPECT_EQ(Take(), (Calls{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, NeverActivatedBehaviourGetsNoOnDestroy) {
    auto object = GameObject::Create("A");
    // Switched off before the recorder is added, so Awake never runs, and a behaviour that never
    // woke gets no OnDestroy either.
    object->SetActive(false);
    auto recorder = object->AddComponent<Recorder>("a");
    bool callbackRan = false;
    recorder->AddDestroyCallback([&] { callbackRan = true; });
    Destroy(object.get());
    app.RunFrames(1);
    EXPECT_EQ(Take(), Calls{});
    EXPECT_TRUE(callbackRan) << "what is bound to the component still ends";
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    auto object = GameObject::Create("A");
    auto first = object->AddComponent<Recorder>("a");
    object->AddComponent<Recorder>("b");
    app.RunFrames(1);
    Take();
    Destroy(first.get());
    EXPECT_EQ(object->GetComponent<Recorder>(), object->GetComponents<Recorder>().front());
    EXPECT_NE(object->GetComponent<Recorder>(), first.get()) << "a destroyed component is not found";
    app.RunFrames(1);
    // The marked component no longer updates in this frame, yet its own end waits until b has had
    // its LateUpdate.
    EXPECT_EQ(Take(), (Calls{"b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(object->GetComponents<Recorder>().size(), 1u);
    EXPECT_FALSE(object->IsDestroyed());
    EXPECT_TRUE(object->RemoveComponent<Recorder>());
    EXPECT_FALSE(object->RemoveComponent<Recorder>()) << "the removed one is already out of reach";
    // The transform cannot be destroyed on its own; the request is refused with an exception.
    EXPECT_THROW(Destroy(&object->GetTransform()), std::logic_error);
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedWithItsPathAndTheFrameGoesOn) {
    class Faulty : public Behaviour {
    protected:
        void Update() override { throw std::runtime_error("broken update"); }
    };
    auto parent = GameObject::Create("Canvas");
    auto object = GameObject::Create("Button", *parent);
    object->AddComponent<Faulty>();
    auto healthy = object->AddComponent<Recorder>("r");
    // The logged text names the callback and the object's path from its root, here Canvas/Button.
    ExpectLog(LogType::Exception, "Update of Canvas/Button");
    app.RunFrames(2);
    // Faulty was added first and throws in both frames, yet the recorder beside it still updates
    // twice. The throw does not switch Faulty off either, so the message is logged two times.
    EXPECT_EQ(healthy->updates, 2);
    EXPECT_EQ(engine::test::CountLogged(LogType::Exception, "broken update"), 2);
}

TEST_F(LifecycleTest, BehaviourDestroyingItsOwnObjectImmediatelyInUpdateIsSafe) {
    class SelfDestroyer : public Behaviour {
    public:
        int after = 0;

    protected:
        void Update() override {
            DestroyImmediate(&GetGameObject());
            ++after;  // still valid memory: released after the pass
        }
    };
    std::weak_ptr<SelfDestroyer> weak;
    {
        // This handle ends with the scope. From then on only the engine keeps the object alive, so
        // the weak pointer shows when the engine lets go of it.
        auto object = GameObject::Create("A");
        weak = object->AddComponent<SelfDestroyer>();
    }
    app.RunFrames(1);
    EXPECT_TRUE(weak.expired()) << "released at the end of the frame";
}

TEST_F(LifecycleTest, ComponentHeldByATaskReadsValidMemoryAfterItsObjectIsGone) {
    auto object = GameObject::Create("A");
    auto recorder = object->AddComponent<Recorder>("a");
    std::weak_ptr<GameObject> weakObject = object;
    Destroy(object.get());
    // With the test's handle gone and the frames below run, the recorder is the last thing that
    // holds the object, which is why releasing it must free both.
    object.reset();
    app.RunFrames(3);
    EXPECT_TRUE(recorder->IsDestroyed());
    EXPECT_EQ(recorder->GetGameObject().Name(), "A") << "the component keeps its object's memory";
    recorder.reset();
    EXPECT_TRUE(weakObject.expired()) << "no cycle keeps the object once nothing holds it";
}

TEST_F(LifecycleTest, FindByPathAndComponentsInChildren) {
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("a", *root);
    auto b = GameObject::Create("b", *a);
    auto c = GameObject::Create("c", *b);
    c->AddComponent<Recorder>("c");
    // The search path starts below the object asked, so it leaves out Root, while Path() includes
    // it.
    EXPECT_EQ(root->Find("a/b/c"), c.get());
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(c->Path(), "Root/a/b/c");
    EXPECT_NE(root->GetComponentInChildren<Recorder>(), nullptr);
    // c itself stays switched on, but an inactive ancestor is enough to hide it from the default
    // search. Passing true includes inactive objects.
    b->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
    // The upward search begins at the object itself, so c's own transform is found before that of
    // b.
    EXPECT_EQ(c->GetComponentInParent<Transform>(), &c->GetTransform());
}

TEST_F(LifecycleTest, SiblingOrderAndReparenting) {
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("a", *root);
    auto b = GameObject::Create("b", *root);
    auto c = GameObject::Create("c", *root);
    // The order a, b, c becomes c, a, b, which puts a at index 1.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c.get());
    EXPECT_EQ(a->SiblingIndex(), 1);
    b->SetParent(a.get());
    EXPECT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(a->Find("b"), b.get());
    // b is already a child of a, so this would close a loop.
    EXPECT_THROW(a->SetParent(b.get()), std::invalid_argument) << "no cycles";
    EXPECT_THROW(root->GetChild(5), std::out_of_range);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    auto hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    auto object = GameObject::Create("A");
    object->AddComponent<Recorder>("a");
    Take();
    // The object's own active flag stays on; the inactive parent alone disables the behaviour, at
    // once.
    object->SetParent(hidden.get());
    EXPECT_EQ(Take(), (Calls{"a.OnDisable"}));
    // A null parent makes it a root again. It is enabled without a second Awake.
    object->SetParent(nullptr);
    EXPECT_EQ(Take(), (Calls{"a.OnEnable"}));
}

TEST_F(LifecycleTest, TransformKeepsWorldPlacementWhenAskedTo) {
    auto parent = GameObject::Create("P");
    auto& parentTransform = parent->GetTransform();
    parentTransform.SetLocalPosition({10, 0, 0});
    parentTransform.SetLocalScale({2, 2, 1});
    parentTransform.SetLocalEulerAngles({0, 0, 90});
    auto child = GameObject::Create("C");
    child->GetTransform().SetLocalPosition({10, 4, 0});

    // True keeps the world placement, so the local values are worked out anew. The child is (0, 4)
    // away from the parent; turning that back by 90 degrees gives (4, 0), and dividing by the
    // scale of 2 gives (2, 0). Its local rotation becomes -90 degrees, read back as 270, and its
    // world scale stays 1.
    child->SetParent(parent.get(), true);
    Vector3 world = child->GetTransform().Position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 4, 1e-4);
    Vector3 local = child->GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, 2, 1e-4) << "4 up in the world is 2 along the parent's rotated x";
    EXPECT_NEAR(local.y, 0, 1e-4);
    EXPECT_NEAR(child->GetTransform().LossyScale().x, 1, 1e-5);
    EXPECT_NEAR(child->GetTransform().LocalEulerAngles().z, 270, 1e-3);

    auto other = GameObject::Create("O");
    other->GetTransform().SetLocalPosition({1, 1, 0});
    // False keeps the local values, so the object moves in the world: (1, 1) scaled by 2 is (2,
    // 2), turned by 90 degrees is (-2, 2), and added to the parent's (10, 0) is (8, 2).
    other->SetParent(parent.get(), false);
    EXPECT_EQ(other->GetTransform().LocalPosition(), Vector3(1, 1, 0));
    EXPECT_NEAR(other->GetTransform().Position().x, 8, 1e-4);
    EXPECT_NEAR(other->GetTransform().Position().y, 2, 1e-4);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 0, 45}, {30, 60, 90}, {10, 200, 350}, {89, 0, 0}, {0, 0, 359}};
    for (Vector3 degrees : cases) {
        Vector3 back = Quaternion::Euler(degrees).EulerAngles();
        Vector3 again = Quaternion::Euler(back).EulerAngles();
        Quaternion a = Quaternion::Euler(degrees);
        Quaternion b = Quaternion::Euler(back);
        // Different angle triples can describe one rotation, and a quaternion and its negative are
        // the same rotation. The absolute dot product, 1 for equal rotations, is therefore
        // compared instead of the angles.
        float dot = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        EXPECT_NEAR(dot, 1.0f, 1e-4) << degrees.x << "," << degrees.y << "," << degrees.z;
        EXPECT_NEAR(back.z, again.z, 1e-2);
    }
    // A negative angle comes back as its positive equivalent: -90 + 360 = 270.
    EXPECT_NEAR(Quaternion::Euler({0, 0, -90}).EulerAngles().z, 270, 1e-3);
}

TEST_F(LifecycleTest, ComponentsAddedDuringAnActivationBatchWakeTogetherAfterIt) {
    std::shared_ptr<GameObject> object;
    {
        // While this is open, AddComponent on an active object wakes nothing. The end of the inner
        // batch does not release the waiting components; when this one closes, they wake in the
        // order they were added, each finishing OnEnable before the next begins.
        ActivationBatch outer(app.Lifecycle());
        object = GameObject::Create("A");
        object->AddComponent<Recorder>("a");
        {
            ActivationBatch inner(app.Lifecycle());
            object->AddComponent<Recorder>("b");
        }
        EXPECT_EQ(Take(), Calls{}) << "batches nest; the outermost one decides";
    }
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// Uses no fixture, because the fixture would build the application whose absence is tested.
TEST(Application, ObjectsNeedARunningApplication) {
    EXPECT_THROW(GameObject::Create("A"), std::logic_error);
}

TEST(Application, ApplicationEndEndsEveryObjectAndReleasesIt) {
    std::vector<std::string> calls;
    // The log is set by hand and outlives the application, because the calls of interest are made
    // while the application is being destroyed. The pointer is cleared only after that scope has
    // closed.
    g_Calls = &calls;
    std::weak_ptr<GameObject> weak;
    {
        Application app;
        // Declared after app, so this handle is released first and the application is the last to
        // hold the object.
        auto object = GameObject::Create("A");
        object->AddComponent<Recorder>("a");
        weak = object;
    }
    g_Calls = nullptr;
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(LifecycleTest, OnDestroyThatDestroysAnotherObjectEndsItInTheSameFrame) {
    class Owner : public Behaviour {
    public:
        std::shared_ptr<GameObject> dependent;

    protected:
        // Runs in the end-of-frame pass, which therefore has to pick up objects marked while it is
        // already working. The dependent was unmarked during the updates, so it still gets Update
        // and LateUpdate in that frame.
        void OnDestroy() override { Destroy(dependent.get()); }
    };
    auto owner = GameObject::Create("Owner");
    auto dependent = GameObject::Create("Dependent");
    dependent->AddComponent<Recorder>("d");
    owner->AddComponent<Owner>()->dependent = dependent;
    app.RunFrames(1);
    Take();
    Destroy(owner.get());
    app.RunFrames(1);
    EXPECT_EQ(Take(), (Calls{"d.Update", "d.LateUpdate", "d.OnDisable", "d.OnDestroy"}));
}

TEST_F(LifecycleTest, OnEnableThatDeactivatesItsObjectStopsTheActivationPass) {
    class Shy : public Behaviour {
    protected:
        // Switches the object off from inside the activation pass that is calling it. OnDisable
        // runs before SetActive returns, and the rest of the pass must then be dropped: neither
        // the next component nor the child gets even an Awake.
        void OnEnable() override {
            if (g_Calls) g_Calls->push_back("shy.OnEnable");
            GetGameObject().SetActive(false);
        }
        void OnDisable() override {
            if (g_Calls) g_Calls->push_back("shy.OnDisable");
        }
    };
    auto parent = GameObject::Create("P");
    parent->SetActive(false);
    parent->AddComponent<Shy>();
    parent->AddComponent<Recorder>("after");
    auto child = GameObject::Create("C", *parent);
    child->AddComponent<Recorder>("child");
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"shy.OnEnable", "shy.OnDisable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    app.RunFrames(1);
    EXPECT_EQ(Take(), Calls{}) << "no Start for a behaviour that is no longer enabled";
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Behaviour {
    protected:
        void Update() override {
            // Limits the spawning to one recorder, so the second frame shows only that recorder's
            // calls.
            if (spawned) return;
            spawned = true;
            // Awake and OnEnable run inside this call, but the newcomer also misses the LateUpdate
            // of this frame; its Start comes first in the next one.
            GetGameObject().AddComponent<Recorder>("late");
        }
        bool spawned = false;
    };
    // No handle is kept here; the application holds the object between frames.
    GameObject::Create("S")->AddComponent<Spawner>();
    app.RunFrames(1);  // the spawner starts and adds in its first Update
    EXPECT_EQ(Take(), (Calls{"late.Awake", "late.OnEnable"}));
    app.RunFrames(1);
    EXPECT_EQ(Take(), (Calls{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, FrameCallbackRemovedByAnEarlierOneInTheSamePhaseDoesNotRun) {
    int secondRuns = 0;
    int second = 0;
    // Captures second by reference, since its id is assigned only on the next line. By the time
    // the callback runs, the variable holds the real id.
    app.AddFrameCallback(FramePhase::Render, [&] { app.RemoveFrameCallback(second); });
    second = app.AddFrameCallback(FramePhase::Render, [&] { ++secondRuns; });
    app.RunFrames(1);
    EXPECT_EQ(secondRuns, 0);
}

TEST_F(LifecycleTest, FrameCallbacksChangedDuringAPhaseTakeEffectFromTheNextRun) {
    std::vector<std::string> runs;
    int self = 0;
    int addedThenRemoved = 0;
    bool added = false;
    // In the first frame self, adder and last run, although self removes itself and adder
    // registers more. In the second frame self is gone and the two surviving additions take part.
    self = app.AddFrameCallback(FramePhase::Render, [&] {
        runs.push_back("self");
        app.RemoveFrameCallback(self);  // its own function must survive until it returns
    });
    app.AddFrameCallback(FramePhase::Render, [&] {
        runs.push_back("adder");
        // Without this guard the second frame would register the additions again.
        if (added) return;
        added = true;
        app.AddFrameCallback(
            FramePhase::Render, [&] { runs.push_back("new render"); }, -1);
        // Runs before the render callbacks in the second frame, because its phase comes earlier in
        // the frame; in the first frame that phase had already passed.
        app.AddFrameCallback(FramePhase::PlatformEvents, [&] { runs.push_back("new events"); });
        // Added and removed within the same phase, so it never runs in either frame.
        addedThenRemoved = app.AddFrameCallback(FramePhase::Render, [&] { runs.push_back("gone"); });
        app.RemoveFrameCallback(addedThenRemoved);
    });
    app.AddFrameCallback(FramePhase::Render, [&] { runs.push_back("last"); });
    app.RunFrames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"self", "adder", "last"}));
    runs.clear();
    app.RunFrames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"new events", "new render", "adder", "last"}));
}

TEST_F(LifecycleTest, FrameCallbackAddedInAnEarlierPhaseRunsLaterInTheSameFrame) {
    int renders = 0;
    app.AddFrameCallback(FramePhase::Animation, [&] {
        // Animation comes before Render, so the new callback is in place when its phase begins.
        // The check stops adding once a render has been counted.
        if (renders == 0) app.AddFrameCallback(FramePhase::Render, [&] { ++renders; });
    });
    app.RunFrames(1);
    EXPECT_EQ(renders, 1);
}
