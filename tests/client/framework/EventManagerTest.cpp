/*
 * Exercises publishing by string key and the typed reading of event arguments. RegisterEvent
 * returns a handle that RemoveEvent needs, and PublishEvent runs a key's subscribers within the
 * call, in the order they registered. The Application is built before any registration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/framework/EventManager.h"
#include "engine/core/Application.h"

TEST(EventManager, SubscribersRunInOrderAndRemovalKeepsTheEntry) {
    engine::Application app;
    std::vector<std::string> calls;
    // The fallbacks "-" and -1 make a missing argument visible in the recorded call.
    auto first = EventManager::RegisterEvent(
        "tap", [&](const EventArgs& e) { calls.push_back("first:" + e.Argument<std::string>(0).value_or("-")); });
    EventManager::RegisterEvent("tap", [&](const EventArgs& e) {
        calls.push_back("second:" + std::to_string(e.Argument<int>(1).value_or(-1)));
    });
    EventManager::PublishEvent("tap", {std::string("kettle"), 3});
    EXPECT_EQ(calls, (std::vector<std::string>{"first:kettle", "second:3"}));

    // Only the subscriber behind this handle goes; the other still runs, and the key keeps its
    // entry.
    EventManager::RemoveEvent("tap", first);
    calls.clear();
    EventManager::PublishEvent("tap");
    EXPECT_EQ(calls, (std::vector<std::string>{"second:-1"}));
    EXPECT_TRUE(EventManager::HasEntry("tap"));

    EventManager::PublishEvent("unknown", {1});  // nothing happens
}

TEST(EventManager, ASubscriberAddedDuringPublishRunsNextTime) {
    engine::Application app;
    int late = 0;
    // The outer subscriber adds another inner one on each publish. The second publish runs the
    // first inner one but not the one just added, so late is 1, not 2.
    EventManager::RegisterEvent(
        "k", [&](const EventArgs&) { EventManager::RegisterEvent("k", [&](const EventArgs&) { ++late; }); });
    EventManager::PublishEvent("k");
    EXPECT_EQ(late, 0);
    EventManager::PublishEvent("k");
    EXPECT_EQ(late, 1);
}

TEST(EventArgs, ArgumentGivesNothingOutsideTheArgumentsAndRejectsAnotherType) {
    EventArgs none;
    EXPECT_FALSE(none.Argument<std::string>(0).has_value());
    // Built element by element: from an initializer list, GCC 12 in a unity batch warns of
    // out-of-bounds reads inside std::any's copy that cannot happen.
    std::vector<std::any> values;
    values.emplace_back(std::string("a"));
    // An empty std::any at index 1 reads as no value, whereas a filled one of another type throws.
    values.emplace_back();
    EventArgs two{std::move(values)};
    EXPECT_FALSE(two.Argument<std::string>(3).has_value());
    EXPECT_FALSE(two.Argument<std::string>(1).has_value());
    EXPECT_EQ(two.Argument<std::string>(0), "a");
    EXPECT_THROW(two.Argument<int>(0), std::bad_any_cast);
}
