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

class LookupMarker : public Behaviour {};
class LookupSpecialMarker final : public LookupMarker {};
class LookupOther : public Component {};
// An interface a component may implement besides its Component base.
class LookupClickable {
public:
    virtual ~LookupClickable() = default;
};
class LookupClickableMarker final : public LookupMarker, public LookupClickable {};
class LookupPlacedTransform final : public Transform {};

// Keeps the addresses in the order of the walk, so one comparison checks both which markers were
// visited and in what order.
std::vector<LookupMarker*> LookupMarkersOf(const GameObject& object) {
    std::vector<LookupMarker*> found;
    object.ForEachComponent<LookupMarker>([&](LookupMarker& marker) { found.push_back(&marker); });
    return found;
}

}  // namespace

TEST(ComponentLookup, AnswersFollowAddsDestroysAndRemovals) {
    Application app;
    auto object = GameObject::Create("A");
    EXPECT_EQ(object->GetComponent<LookupMarker>(), nullptr);
    EXPECT_EQ(object->GetComponent<LookupClickable>(), nullptr);

    auto first = object->AddComponent<LookupMarker>();
    EXPECT_EQ(object->GetComponent<LookupMarker>(), first.get()) << "an answer of none is forgotten on an add";
    auto special = object->AddComponent<LookupSpecialMarker>();
    auto clickable = object->AddComponent<LookupClickableMarker>();
    object->AddComponent<LookupOther>();
    EXPECT_EQ(object->GetComponent<LookupSpecialMarker>(), special.get());
    // LookupClickable is a second base, so its part of the object can sit at another address than
    // the component; the cast applies the same shift before the pointers are compared.
    EXPECT_EQ(object->GetComponent<LookupClickable>(), static_cast<LookupClickable*>(clickable.get()));
    // Subclasses count as markers and come in the order they were added; LookupOther derives
    // straight from Component and is left out.
    EXPECT_EQ(LookupMarkersOf(*object), (std::vector<LookupMarker*>{first.get(), special.get(), clickable.get()}));
    EXPECT_EQ(object->GetComponents<LookupMarker>().size(), 3u);

    // Only marks the component. No frame runs before the next two checks, so the mark alone has to
    // hide it.
    Destroy(first.get());
    EXPECT_EQ(object->GetComponent<LookupMarker>(), special.get()) << "marked destroyed, no longer found";
    EXPECT_EQ(LookupMarkersOf(*object), (std::vector<LookupMarker*>{special.get(), clickable.get()}));
    app.RunFrames(1);  // removes it from the object, shifting the others
    EXPECT_EQ(object->GetComponent<LookupMarker>(), special.get());
    // LookupOther was added last and stays at the back, but one place earlier now that first is
    // gone, so a lookup that remembered places from before the removal would miss it.
    EXPECT_EQ(object->GetComponent<LookupOther>(), object->Components().back().get());

    // Takes effect before the next line, with no frame in between.
    DestroyImmediate(special.get());
    EXPECT_EQ(object->GetComponent<LookupSpecialMarker>(), nullptr);
    EXPECT_EQ(object->GetComponent<LookupMarker>(), clickable.get());

    Destroy(object.get());
    EXPECT_EQ(object->GetComponent<LookupMarker>(), nullptr) << "a destroyed object's components are gone";
    app.RunFrames(1);
    EXPECT_EQ(object->GetComponent<LookupMarker>(), nullptr);
}

TEST(ComponentLookup, ATransformSubclassTakesThePlainOnesPlace) {
    Application app;
    auto object = GameObject::Create("A");
    EXPECT_EQ(object->GetComponent<LookupPlacedTransform>(), nullptr);
    // Kept only for comparing addresses; nothing reads through it once the subclass has taken its
    // place.
    Transform* plain = object->GetComponent<Transform>();
    auto placed = object->AddComponent<LookupPlacedTransform>();
    EXPECT_EQ(object->GetComponent<LookupPlacedTransform>(), placed.get());
    EXPECT_EQ(object->GetComponent<Transform>(), placed.get());
    EXPECT_NE(object->GetComponent<Transform>(), plain);
}

TEST(ComponentLookup, ObjectsWithManyComponentsAreStillAnsweredInOrder) {
    Application app;
    auto object = GameObject::Create("A");
    std::vector<LookupMarker*> added;
    for (int i = 0; i < 70; ++i) added.push_back(object->AddComponent<LookupMarker>().get());
    EXPECT_EQ(LookupMarkersOf(*object), added);
    // One of 70 is marked and no frame follows, so added[1] becomes the first answer and 70 - 1 =
    // 69 remain.
    Destroy(added.front());
    EXPECT_EQ(object->GetComponent<LookupMarker>(), added[1]);
    EXPECT_EQ(object->GetComponents<LookupMarker>().size(), 69u);
}

TEST(ComponentLookup, AWalkWhoseCallbackChangesTheComponentsVisitsOnlyLiveOnes) {
    Application app;
    auto object = GameObject::Create("A");
    auto first = object->AddComponent<LookupMarker>();
    auto second = object->AddComponent<LookupMarker>();
    auto third = object->AddComponent<LookupMarker>();
    std::vector<LookupMarker*> visited;
    // While the walk stands at first, the callback marks second, which the walk has yet to reach,
    // and grows the component list under it. The walk must skip second and still arrive at third.
    // The added component is not a marker, so it could not show up in visited.
    object->ForEachComponent<LookupMarker>([&](LookupMarker& marker) {
        visited.push_back(&marker);
        if (&marker == first.get()) {
            Destroy(second.get());
            object->AddComponent<LookupOther>();
        }
    });
    EXPECT_EQ(visited, (std::vector<LookupMarker*>{first.get(), third.get()}));
}
