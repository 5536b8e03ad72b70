// Component lookups are answered from a per-object list kept between calls; these tests ask
// the same object again after each kind of change, so a list that was not forgotten shows.
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class Marker : public Behaviour {};
class SpecialMarker final : public Marker {};
class Other : public Component {};
// An interface a component may implement besides its Component base.
class Clickable {
public:
    virtual ~Clickable() = default;
};
class ClickableMarker final : public Marker, public Clickable {};
class PlacedTransform final : public Transform {};

std::vector<Marker*> MarkersOf(const GameObject& object) {
    std::vector<Marker*> found;
    object.ForEachComponent<Marker>([&](Marker& marker) { found.push_back(&marker); });
    return found;
}

}  // namespace

TEST(ComponentLookup, AnswersFollowAddsDestroysAndRemovals) {
    Application app;
    auto object = GameObject::Create("A");
    EXPECT_EQ(object->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(object->GetComponent<Clickable>(), nullptr);

    auto first = object->AddComponent<Marker>();
    EXPECT_EQ(object->GetComponent<Marker>(), first.get()) << "an answer of none is forgotten on an add";
    auto special = object->AddComponent<SpecialMarker>();
    auto clickable = object->AddComponent<ClickableMarker>();
    object->AddComponent<Other>();
    EXPECT_EQ(object->GetComponent<SpecialMarker>(), special.get());
    EXPECT_EQ(object->GetComponent<Clickable>(), static_cast<Clickable*>(clickable.get()));
    EXPECT_EQ(MarkersOf(*object), (std::vector<Marker*>{first.get(), special.get(), clickable.get()}));
    EXPECT_EQ(object->GetComponents<Marker>().size(), 3u);

    Destroy(first.get());
    EXPECT_EQ(object->GetComponent<Marker>(), special.get()) << "marked destroyed, no longer found";
    EXPECT_EQ(MarkersOf(*object), (std::vector<Marker*>{special.get(), clickable.get()}));
    app.RunFrames(1);  // removes it from the object, shifting the others
    EXPECT_EQ(object->GetComponent<Marker>(), special.get());
    EXPECT_EQ(object->GetComponent<Other>(), object->Components().back().get());

    DestroyImmediate(special.get());
    EXPECT_EQ(object->GetComponent<SpecialMarker>(), nullptr);
    EXPECT_EQ(object->GetComponent<Marker>(), clickable.get());

    Destroy(object.get());
    EXPECT_EQ(object->GetComponent<Marker>(), nullptr) << "a destroyed object's components are gone";
    app.RunFrames(1);
    EXPECT_EQ(object->GetComponent<Marker>(), nullptr);
}

TEST(ComponentLookup, ATransformSubclassTakesThePlainOnesPlace) {
    Application app;
    auto object = GameObject::Create("A");
    EXPECT_EQ(object->GetComponent<PlacedTransform>(), nullptr);
    Transform* plain = object->GetComponent<Transform>();
    auto placed = object->AddComponent<PlacedTransform>();
    EXPECT_EQ(object->GetComponent<PlacedTransform>(), placed.get());
    EXPECT_EQ(object->GetComponent<Transform>(), placed.get());
    EXPECT_NE(object->GetComponent<Transform>(), plain);
}

TEST(ComponentLookup, ObjectsWithManyComponentsAreStillAnsweredInOrder) {
    Application app;
    auto object = GameObject::Create("A");
    std::vector<Marker*> added;
    for (int i = 0; i < 70; ++i) added.push_back(object->AddComponent<Marker>().get());
    EXPECT_EQ(MarkersOf(*object), added);
    Destroy(added.front());
    EXPECT_EQ(object->GetComponent<Marker>(), added[1]);
    EXPECT_EQ(object->GetComponents<Marker>().size(), 69u);
}

TEST(ComponentLookup, AWalkWhoseCallbackChangesTheComponentsVisitsOnlyLiveOnes) {
    Application app;
    auto object = GameObject::Create("A");
    auto first = object->AddComponent<Marker>();
    auto second = object->AddComponent<Marker>();
    auto third = object->AddComponent<Marker>();
    std::vector<Marker*> visited;
    object->ForEachComponent<Marker>([&](Marker& marker) {
        visited.push_back(&marker);
        if (&marker == first.get()) {
            Destroy(second.get());
            object->AddComponent<Other>();
        }
    });
    EXPECT_EQ(visited, (std::vector<Marker*>{first.get(), third.get()}));
}
