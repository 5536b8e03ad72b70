// Skeletons, particle effects and clip players authored in template documents, with their
// pictures named by address, and what copies and saved documents make of them.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "tests/engine/assets/ContentFixture.h"

namespace engine::test {
namespace {

// The neck hangs 1.5 units along x from the root, and "idle" turns only that bone, from 0 to 10
// over one second, so a neck angle above 0 proves that the animation has advanced.
constexpr const char* kCow = R"({
  "bones": [{"name": "root"}, {"name": "neck", "parent": "root", "x": 1.5}],
  "slots": [{"name": "body", "bone": "root", "sprite": "Textures/panel.png"},
            {"name": "head", "bone": "neck", "sprite": "Textures/panel.png"}],
  "animations": {"idle": {"duration": 1, "bones": {"neck": {"rotate": [{"t": 0, "v": 0}, {"t": 1, "v": 10}]}}}}})";

// Each path here must match one that the fixture writes. The clip is given by address alone and
// has no name of its own, and the sorting order of 2 is set on the skeleton component although the
// test reads it from a SortingGroup.
constexpr const char* kCowTemplate = R"({
  "name": "Cow",
  "components": [
    {"$type": "SkeletonAnimation", "skeletonData": "Skeletons/cow.json", "animationName": "idle", "loop": true,
     "sortingOrder": 2},
    {"$type": "ParticleEmitter", "settings": "Effects/milk.json", "playOnAwake": true, "sortingOrder": 3},
    {"$type": "Animation", "clips": ["Clips/moo.json"]}
  ]
})";

// Writes the template and the documents it points to before each test body. A test that wants a
// different skeleton overwrites the file first and loads afterwards.
class WorldContent : public ContentFixture {
protected:
    WorldContent() {
        Write("Skeletons/cow.json", kCow);
        Write("Effects/milk.json", R"({"rate": 20, "looping": true, "sprite": "Textures/panel.png"})");
        Write("Clips/moo.json",
              R"({"curves": [{"property": "localScale.x", "keys": [{"t": 0, "v": 1}, {"t": 0.3, "v": 1.2}]}]})");
        Write("Cow.prefab", kCowTemplate);
    }

    // Looks at direct children only. A destroyed child can still be listed, so it is left out of
    // the count; otherwise replaced objects would look like duplicates.
    static int ChildrenNamed(const GameObject& object, const std::string& name) {
        int count = 0;
        for (const auto& child : object.Children()) count += child->Name() == name && !child->IsDestroyed();
        return count;
    }
};

TEST_F(WorldContent, SkeletonsEffectsAndClipsAreSetInTemplates) {
    auto cow = Instantiate(*Load("Cow.prefab"));
    // The first idle key is 0 and the emitter makes 20 particles a second, one every 0.05 s, so
    // both need some frames before there is a turned neck or a particle to see.
    app.RunFrames(10);
    auto* skeleton = cow->GetComponent<SkeletonAnimation>();
    ASSERT_NE(skeleton->Skeleton(), nullptr);
    EXPECT_EQ(skeleton->AnimationName(), "idle");
    EXPECT_TRUE(skeleton->IsLooping());
    EXPECT_GT(skeleton->BoneObject("neck")->GetTransform().LocalEulerAngles().z, 0);
    auto* head = skeleton->SlotObject("head")->GetComponent<SpriteRenderer>();
    ASSERT_NE(head->sprite, nullptr) << "slot pictures are named by address";
    EXPECT_EQ(head->sprite->name, "Textures/panel.png");
    // The template lists no SortingGroup, so this one comes from the skeleton component, which
    // hands its order of 2 on to it.
    EXPECT_EQ(cow->GetComponent<SortingGroup>()->sortingOrder, 2);

    auto* milk = cow->GetComponent<ParticleEmitter>();
    EXPECT_TRUE(milk->IsPlaying());
    EXPECT_GT(milk->ParticleCount(), 0u);
    // Drawn particles are child objects named "particle", each with its own SpriteRenderer, which
    // is how the picture named in the effect document can be checked.
    auto* drop = cow->Find("particle")->GetComponent<SpriteRenderer>();
    ASSERT_NE(drop->sprite, nullptr);
    EXPECT_EQ(drop->sprite->name, "Textures/panel.png");

    auto* player = cow->GetComponent<Animation>();
    EXPECT_EQ(player->ClipCount(), 1u);
    // "moo" appears only in the address Clips/moo.json, so the clip's playing name is the file
    // name without folder and extension.
    EXPECT_TRUE(player->Play("moo"));
}

TEST_F(WorldContent, ACopyMakesItsOwnBonesAndParticles) {
    auto cow = Instantiate(*Load("Cow.prefab"));
    // The original must already have its generated bones and particles when it is copied, or the
    // checks for duplicates below would have nothing to catch.
    app.RunFrames(5);
    auto copy = Instantiate(*cow);
    app.RunFrames(1);
    auto* skeleton = copy->GetComponent<SkeletonAnimation>();
    ASSERT_NE(skeleton->Skeleton(), nullptr) << "the copy is given the skeleton data";
    EXPECT_EQ(ChildrenNamed(*copy, "root"), 1) << "the original's bones are not copied beside the new ones";
    // Together with the count of one, this shows that the remaining "root" is the bone the copy's
    // skeleton drives and not a stray left from the original.
    EXPECT_EQ(copy->Find("root"), skeleton->BoneObject("root"));
    EXPECT_NE(skeleton->BoneObject("root"), cow->GetComponent<SkeletonAnimation>()->BoneObject("root"));
    EXPECT_EQ(skeleton->AnimationName(), "idle");
    EXPECT_NE(skeleton->SlotObject("body")->GetComponent<SpriteRenderer>()->sprite, nullptr);
    auto* milk = copy->GetComponent<ParticleEmitter>();
    // A particle object copied from the original would be a child that the new emitter does not
    // know, pushing the child count above the emitter's own number. Fewer children is allowed, so
    // this is a bound and not an equality.
    EXPECT_LE(static_cast<std::size_t>(ChildrenNamed(*copy, "particle")), milk->DrawnObjectCount());
    EXPECT_EQ(milk->SettingsAsset(), cow->GetComponent<ParticleEmitter>()->SettingsAsset());

    // A saved document holds the fields, not the generated objects.
    Json saved = SaveTemplate(*cow);
    // The search includes the quotation marks, so it matches a JSON string that is exactly root.
    // The template itself has no such string; it could only come from a generated bone object.
    EXPECT_EQ(saved.dump().find("\"root\""), std::string::npos) << saved.dump();
    EXPECT_NE(saved.dump().find("Skeletons/cow.json"), std::string::npos);
}

TEST_F(WorldContent, ASkeletonWithAMissingBoneFailsTheLoad) {
    // Replaces the fixture's skeleton before anything loads it. The slot asks for "neck" while the
    // bone list now holds only "root".
    Write("Skeletons/cow.json", R"({"bones": [{"name": "root"}],
                                    "slots": [{"name": "head", "bone": "neck", "sprite": "Textures/panel.png"}]})");
    auto problems = LoadProblems("Cow.prefab");
    ASSERT_EQ(problems.size(), 1u);
    // The problem is reported against the component field that refers to the skeleton, with the
    // reason from inside the skeleton document carried in the message.
    EXPECT_EQ(problems[0].field, "SkeletonAnimation.skeletonData");
    EXPECT_NE(problems[0].message.find("no bone \"neck\""), std::string::npos) << problems[0].Text();
}

TEST_F(WorldContent, ATemplateFieldHoldsAnotherTemplate) {
    Write("Rows/Row.prefab", R"({"name": "Row", "components": [{"$type": "Image", "sprite": "Textures/panel.png"}]})");
    Write("Pages/List.prefab",
          R"({"name": "List", "components": [{"$type": "ProbePage", "rowTemplate": "Rows/Row.prefab"}]})");
    auto list = Instantiate(*Load("Pages/List.prefab"));
    auto row = list->GetComponent<ProbePage>()->rowTemplate;
    ASSERT_NE(row, nullptr);
    // Both rows come from the one template held by the field, so they are separate objects under
    // the list that share the same sprite.
    auto first = Instantiate(*row, list.get());
    auto second = Instantiate(*row, list.get());
    ASSERT_NE(first->GetComponent<Image>()->sprite, nullptr);
    EXPECT_EQ(first->GetComponent<Image>()->sprite, second->GetComponent<Image>()->sprite);
    EXPECT_NE(SaveTemplate(*list).dump().find("Rows/Row.prefab"), std::string::npos);

    // A template may not lead back to itself, and a row with a problem fails its page.
    Write("Rows/Loop.prefab",
          R"({"name": "Loop", "components": [{"$type": "ProbePage", "rowTemplate": "Rows/Back.prefab"}]})");
    // The circle takes two steps, Loop to Back to Loop, so comparing a template only with its
    // direct reference would not find it.
    Write("Rows/Back.prefab",
          R"({"name": "Back", "components": [{"$type": "ProbePage", "rowTemplate": "Rows/Loop.prefab"}]})");
    auto problems = LoadProblems("Rows/Loop.prefab");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].message.find("refers to itself"), std::string::npos) << problems[0].Text();
    Write("Rows/Bad.prefab", R"({"name": "Bad", "components": [{"$type": "Image", "colr": 1}]})");
    Write("Pages/BadList.prefab",
          R"({"name": "BadList", "components": [{"$type": "ProbePage", "rowTemplate": "Rows/Bad.prefab"}]})");
    problems = LoadProblems("Pages/BadList.prefab");
    ASSERT_EQ(problems.size(), 1u);
    // As with the skeleton, the page's own field is blamed, and the row's problem with the
    // misspelt "colr" is quoted in the message.
    EXPECT_EQ(problems[0].field, "ProbePage.rowTemplate");
    EXPECT_NE(problems[0].message.find("Image.colr: unknown field"), std::string::npos) << problems[0].Text();
}

}  // namespace
}  // namespace engine::test
