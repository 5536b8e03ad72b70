/*
 * Covers the lifetime rules of the singleton bases and the index rules of LoopList. A
 * MonoSingleton is found in the scene or created on the first Instance() call, is kept across
 * scene loads, and is not created again once destroyed within the same Application.
 * CSharpSingleton builds a plain object on demand instead. Each singleton test builds its own
 * Application first, because the component-based instances live in its scenes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "client/framework/CSharpSingleton.h"
#include "client/framework/LoopList.h"
#include "client/framework/ModuleController.h"
#include "client/framework/MonoSingleton.h"
#include "engine/core/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace singleton_test {

class TestManager : public MonoSingleton<TestManager> {
public:
    int destroyHooks = 0;

protected:
    void OnSingletonDestory() override { ++destroyHooks; }
};

// Reads its own Instance() while it is being created, as a manager's Awake may.
class SelfReadingManager : public MonoSingleton<SelfReadingManager> {
public:
    SelfReadingManager* seenInAwake = nullptr;

protected:
    void Awake() override { seenInAwake = Instance(); }
};

class TestModule : public ModuleController<TestModule> {
public:
    int starts = 0;
    void OnGameStart() override { ++starts; }
};

class Plain : public CSharpSingleton<Plain> {
public:
    int value = 7;
};

// A struct keeps the constructor public for the base to call. The flag is static because a
// throwing constructor leaves no object on which to set it.
struct Throwing : CSharpSingleton<Throwing> {
    Throwing() {
        if (fail) throw std::runtime_error("constructor failed");
    }
    static inline bool fail = true;
};

// With the manual clock, time follows the frames a test runs and not the wall clock.
engine::ApplicationOptions Manual() {
    engine::ApplicationOptions options;
    options.clockMode = engine::ClockMode::Manual;
    return options;
}

}  // namespace singleton_test

using namespace singleton_test;

TEST(MonoSingleton, FirstAccessCreatesOneNamedObjectThatSurvivesSceneLoads) {
    engine::Application app(Manual());
    app.Scenes().RegisterScene("Other", [](engine::Scene&) {});
    TestManager* first = TestManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "(singleton) singleton_test::TestManager");
    EXPECT_EQ(TestManager::Instance(), first);

    app.Scenes().LoadScene("Other");
    // The frames let the scene change finish, so that an object tied to the old scene would be
    // gone before the checks.
    app.RunFrames(2);
    EXPECT_FALSE(first->IsDestroyed());
    EXPECT_EQ(TestManager::Instance(), first);
    EXPECT_EQ(app.Scenes().FindObjectsOfType<TestManager>().size(), 1u);
}

TEST(MonoSingleton, AdoptsAComponentAlreadyInTheScene) {
    engine::Application app(Manual());
    auto placed = engine::GameObject::Create("Managers");
    auto component = placed->AddComponent<TestManager>();
    // The lookup must adopt the placed component instead of making a second one. It also moves the
    // owning object to the scene that outlives loads, as the last check shows.
    EXPECT_EQ(TestManager::Instance(), component.get());
    EXPECT_EQ(app.Scenes().FindObjectsOfType<TestManager>().size(), 1u);
    EXPECT_EQ(placed->GetScene(), app.Scenes().DontDestroyOnLoadScene());
}

TEST(MonoSingleton, AfterDestructionInstanceIsNullAndNothingIsCreated) {
    engine::Application app(Manual());
    TestManager* first = TestManager::Instance();
    engine::Destroy(&first->GetGameObject());
    app.RunFrames(1);
    EXPECT_EQ(first->destroyHooks, 1);
    // Null here is deliberate: a destroyed instance is not replaced, so late callers during
    // shutdown must be ready for a null pointer.
    EXPECT_EQ(TestManager::Instance(), nullptr);
    EXPECT_TRUE(app.Scenes().FindObjectsOfType<TestManager>(true).empty());
}

TEST(MonoSingleton, APlacedInstanceDestroyedBeforeAnyAccessCountsAsQuitting) {
    engine::Application app(Manual());
    auto placed = engine::GameObject::Create("Managers");
    placed->AddComponent<TestManager>();
    // No Instance() call has happened yet, so the destruction itself has to mark the type as gone.
    // Otherwise the next access would find nothing and create a new object.
    engine::Destroy(placed.get());
    app.RunFrames(1);
    EXPECT_EQ(TestManager::Instance(), nullptr);
    EXPECT_TRUE(app.Scenes().FindObjectsOfType<TestManager>(true).empty());
}

TEST(MonoSingleton, InstanceReachedFromTheInstancesOwnAwakeGivesTheOneBeingCreated) {
    engine::Application app(Manual());
    // Awake runs inside this call, before it returns. The nested Instance() must already see the
    // object being created, or it would start a second one.
    SelfReadingManager* made = SelfReadingManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seenInAwake, made);
    EXPECT_TRUE(made->GetGameObject().ActiveSelf());
    EXPECT_EQ(app.Scenes().FindObjectsOfType<SelfReadingManager>(true).size(), 1u);
}

// The inner block ends the first Application before the second begins. Neither the old pointer nor
// a "destroyed" mark may carry over, so Instance() creates afresh in the second.
TEST(MonoSingleton, EachApplicationStartsWithoutInstance) {
    {
        engine::Application app(Manual());
        TestManager::Instance();
    }
    engine::Application app(Manual());
    EXPECT_TRUE(app.Scenes().FindObjectsOfType<TestManager>(true).empty());
    EXPECT_NE(TestManager::Instance(), nullptr);
}

TEST(ModuleController, OnGameStartRunsOnTheModuleThatInstanceCreates) {
    engine::Application app(Manual());
    TestModule::Instance()->OnGameStart();
    // The second access must reach the same module, or the count of starts would read 0.
    EXPECT_EQ(TestModule::Instance()->starts, 1);
    EXPECT_EQ(TestModule::Instance()->GetGameObject().Name(), "(singleton) singleton_test::TestModule");
}

TEST(CSharpSingleton, SameObjectOnEveryCallAndAFailedConstructorLeavesNone) {
    engine::Application app(Manual());
    EXPECT_EQ(Plain::Instance(), Plain::Instance());
    EXPECT_EQ(Plain::Instance()->value, 7);
    EXPECT_EQ(Plain::S_name(), "Singletonsingleton_test::Plain");

    // The flag keeps its value for the whole process, so it is set again here for repeated runs of
    // this test.
    Throwing::fail = true;
    EXPECT_THROW(Throwing::Instance(), std::runtime_error);
    Throwing::fail = false;
    // The failed attempt stored nothing, so this call runs the constructor again and succeeds.
    EXPECT_NE(Throwing::Instance(), nullptr);
}

// Being a template lets a missing operation turn into false instead of a compile error. One of the
// three forms is enough, since data() also hands out the elements without a check.
template <class List>
constexpr bool kHasUncheckedAccess = requires(List& list) {
    list[0];
}
|| requires(List& list) {
    list.at(0);
}
|| requires(List& list) {
    list.data();
};

TEST(LoopList, ReadsWrapAndWritesDoNot) {
    // With three elements, index 4 wraps to 4 % 3 = 1 and gives 11, and index 3 wraps to 0 and
    // gives 10.
    LoopList<int> list{10, 11, 12};
    EXPECT_EQ(list.Get(4), 11);
    EXPECT_EQ(list.Get(3), 10);
    EXPECT_EQ(list.Get(2), 12);
    // Index 4 was readable above, but a write must name a real position.
    EXPECT_THROW(list.Set(4, 99), std::out_of_range);
    list.Set(1, 99);
    EXPECT_EQ(list.Get(7), 99);
    EXPECT_THROW(list.Get(-1), std::out_of_range);  // remainder keeps the sign
    // An empty list has no count to take a remainder by, so the read must throw before dividing.
    EXPECT_THROW(LoopList<int>{}.Get(0), std::out_of_range);
    // Only the wrapping read and the checked write reach the elements.
    EXPECT_FALSE(kHasUncheckedAccess<LoopList<int>>);
    // The vector proves that the probe can answer true, which gives the false above its meaning.
    EXPECT_TRUE(kHasUncheckedAccess<std::vector<int>>);
    list.push_back(13);
    EXPECT_EQ(list.Count(), 4);
    // The wrap follows the current count: index 7 was 7 % 3 = 1 before the push and is 7 % 4 = 3
    // now.
    EXPECT_EQ(list.Get(7), 13);
}
