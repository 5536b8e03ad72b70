// Clip players, skeletons and emitters on scene objects, driven by a real Application on a
// manual clock of 0.1 s per frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/GraphicTargets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Stands in for a drawable component: it keeps the last colour and sprite name written through the
// two target interfaces, so a test can read back what a clip did to it. The title in the first
// test has no image, only this, and the clip's alpha curve still reaches it.
class Tinted : public Behaviour, public ColorTarget, public SpriteTarget {
public:
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    void SetSpriteByName(const std::string& name) override { sprite = name; }
    Color color;
    std::string sprite;
};

// With a fixed step, frames and seconds convert exactly: ten frames are one second. The frame
// counts and sampled values below rest on this.
ApplicationOptions TenthOfASecond() {
    ApplicationOptions options;
    options.manualStep = 0.1;
    return options;
}

class AnimatedComponents : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so the frame count starts afresh
    // every time. Declared before the page, the application is also destroyed after it.
    Application app{TenthOfASecond()};
    std::shared_ptr<GameObject> page = GameObject::Create("page");
};

// A curve without a path moves the player's own object, and the others name a child of it. The
// last keys are at 0.5 s, which sets how long the clip plays.
constexpr const char* kOpen = R"({"name": "open", "curves": [
    {"property": "localScale", "keys": [{"t": 0, "v": [0, 0, 1]}, {"t": 0.5, "v": [1, 1, 1]}]},
    {"path": "title", "property": "alpha", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 1}]},
    {"path": "badge", "property": "active", "keys": [{"t": 0, "v": false}, {"t": 0.3, "v": true}]},
    {"path": "bar", "property": "fillAmount", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 0.6}]}]})";

TEST_F(AnimatedComponents, OnceClipPlaysToItsEndAndCanBeWaitedFor) {
    auto title = GameObject::Create("title", *page);
    auto tint = title->AddComponent<Tinted>();
    auto badge = GameObject::Create("badge", *page);
    auto bar = GameObject::Create("bar", *page)->AddComponent<Image>();
    auto player = page->AddComponent<Animation>();
    player->AddClip(AnimationClip::FromJsonText(kOpen), "open");
    ASSERT_TRUE(player->Play("open"));
    EXPECT_EQ(page->GetTransform().LocalScale().x, 0);  // sampled at once
    EXPECT_FALSE(badge->ActiveSelf());
    int frames = 0;
    EXPECT_TRUE(app.RunUntil([&] { return !player->IsPlaying("open"); }, 100));
    // Nothing ran before Play, so the total frame count is also the clip's playing time: 0.5 s at
    // 0.1 s a frame is 5 frames.
    frames = static_cast<int>(app.Frame().frameCount);
    EXPECT_EQ(frames, 5);
    // The end values must still be in place after the player has stopped, so the last frame has to
    // sample the clip's end before playing finishes.
    EXPECT_FLOAT_EQ(page->GetTransform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(tint->color.a, 1);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.6f);
    EXPECT_FALSE(player->Play("missing"));
    // A Play that finds no clip returns false and leaves the current clip as it was.
    EXPECT_EQ(player->CurrentClipName(), "open");
}

TEST_F(AnimatedComponents, LoopingClipResetAndPausedHoldsItsFirstFrame) {
    auto box = GameObject::Create("img", *page);
    auto player = box->AddComponent<Animation>();
    player->AddClip(AnimationClip::FromJsonText(R"({"wrap": "loop", "curves": [
        {"property": "localEulerAngles.z", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 10}, {"t": 1, "v": 0}]}]})"),
                    "shake");
    player->Play("shake");
    app.RunFrames(13);  // 1.3 s: the third tenth of the second loop
    // 1.3 s wraps to 0.3 s, which is three fifths of the way from 0 at 0 s to 10 at 0.5 s, hence
    // 6.
    EXPECT_NEAR(box->GetTransform().LocalEulerAngles().z, 6, 1e-3f);
    EXPECT_TRUE(player->IsPlaying("shake"));
    // Rewind takes the play time back to 0 and Pause keeps it there, so the box shows the first
    // key's angle. A paused player counts as paused, not as playing.
    player->Rewind();
    player->Pause();
    app.RunFrames(10);
    EXPECT_NEAR(box->GetTransform().LocalEulerAngles().z, 0, 1e-3f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->IsPaused());
    player->Resume();
    // The player sits on the box, so it is the parent that is switched off here, not the animated
    // object itself.
    page->SetActive(false);  // an inactive object's animation waits
    app.RunFrames(10);
    page->SetActive(true);
    app.RunFrames(2);
    // Playing goes on from the rewound start: two active frames are 0.2 s, and 0.2 / 0.5 of 10 is
    // 4.
    EXPECT_NEAR(box->GetTransform().LocalEulerAngles().z, 4, 1e-3f);
}

// The two animations touch different things: "idle" only turns the crown bone, "kaihua" only
// changes the slot's colour and sprite. Switching from one to the other therefore shows whether
// the pose left by the first is cleared.
constexpr const char* kFlowerTree = R"({
  "bones": [{"name": "root"}, {"name": "crown", "parent": "root", "y": 100}],
  "slots": [{"name": "flowers", "bone": "crown", "sprite": "", "color": [1, 1, 1, 0]}],
  "animations": {
    "idle": {"duration": 1, "bones": {"crown": {"rotate": [{"t": 0, "v": 0}, {"t": 0.5, "v": 4}, {"t": 1, "v": 0}]}}},
    "kaihua": {"duration": 0.5,
               "slots": {"flowers": {"color": [{"t": 0, "v": [1, 1, 1, 0]}, {"t": 0.5, "v": [1, 1, 1, 1]}],
                                      "sprite": [{"t": 0, "v": "Tree/flower.png"}]}}}
  }})";

TEST_F(AnimatedComponents, SkeletonSwitchesClipsAndReportsEachLoop) {
    auto tree = GameObject::Create("TreeAnim");
    auto skeleton = tree->AddComponent<SkeletonAnimation>();
    int resolved = 0;
    // Counts its calls, so that the test can tell a lookup made on a change from one made on every
    // frame.
    skeleton->spriteResolver = [&](const std::string& name) {
        ++resolved;
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        return sprite;
    };
    skeleton->SetSkeleton(SkeletonData::FromJsonText(kFlowerTree));
    auto* flowers = skeleton->SlotObject("flowers")->GetComponent<SpriteRenderer>();
    ASSERT_NE(flowers, nullptr);
    EXPECT_EQ(flowers->sprite, nullptr);  // no picture in the setup pose
    std::vector<std::string> completions;
    skeleton->onComplete = [&](const std::string& name) { completions.push_back(name); };
    GameObject* crown = skeleton->BoneObject("crown");
    ASSERT_NE(crown, nullptr);
    // Bones become scene objects nested as in the document, with the bone's offset as the local
    // position.
    EXPECT_EQ(crown->Parent(), skeleton->BoneObject("root"));
    EXPECT_FLOAT_EQ(crown->GetTransform().LocalPosition().y, 100);

    skeleton->SetAnimation("idle", true);
    app.RunFrames(25);  // 2.5 loops
    // Loops end at 1 s and 2 s, so 2.5 s gives two reports. The half loop left over stands on the
    // key at 0.5 s, where the crown is turned by 4.
    EXPECT_EQ(completions, (std::vector<std::string>{"idle", "idle"}));
    EXPECT_NEAR(crown->GetTransform().LocalEulerAngles().z, 4, 1e-3f);

    // No frame runs before the next checks: SetAnimation itself must apply the new clip's first
    // pose. As "kaihua" has no curve for the crown, the bone falls back to its setup angle, and
    // the slot gets its sprite at once.
    skeleton->SetAnimation("kaihua", false);
    EXPECT_NEAR(crown->GetTransform().LocalEulerAngles().z, 0, 1e-3f);  // idle's turn is gone
    ASSERT_NE(flowers->sprite, nullptr);
    EXPECT_EQ(flowers->sprite->name, "Tree/flower.png");
    // One second is twice the clip's length, which leaves time for a wrong second report. The
    // expected total is the two from "idle" plus one.
    app.RunFrames(10);
    EXPECT_EQ(completions.size(), 3u);  // once only
    EXPECT_EQ(completions.back(), "kaihua");
    EXPECT_TRUE(skeleton->IsComplete());
    EXPECT_FLOAT_EQ(flowers->color.a, 1);
    EXPECT_EQ(resolved, 1);  // resolved when it changed, not every frame
    // An unknown name throws here, whereas Play on a clip player returns false.
    EXPECT_THROW(skeleton->SetAnimation("guozi", true), std::invalid_argument);
}

TEST_F(AnimatedComponents, SkeletonSlotSwitchingBackAndForthResolvesEachPictureOnce) {
    constexpr const char* kBlinkingCow = R"({
      "bones": [{"name": "root"}],
      "slots": [{"name": "eye", "bone": "root", "sprite": "Cow/eye_open.png"}],
      "animations": {"blink": {"duration": 0.4, "slots": {"eye": {"sprite": [
        {"t": 0, "v": "Cow/eye_open.png"}, {"t": 0.2, "v": "Cow/eye_shut.png"}]}}}}})";
    auto cow = GameObject::Create("Cow");
    auto skeleton = cow->AddComponent<SkeletonAnimation>();
    // Keeps the names in order, so the checks show which pictures were looked up as well as how
    // many.
    std::vector<std::string> resolved;
    // Like pictures by address, each resolution makes a new sprite that only its slot holds.
    skeleton->spriteResolver = [&](const std::string& name) {
        resolved.push_back(name);
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        return sprite;
    };
    skeleton->SetSkeleton(SkeletonData::FromJsonText(kBlinkingCow));
    auto* eye = skeleton->SlotObject("eye")->GetComponent<SpriteRenderer>();
    skeleton->SetAnimation("blink", true);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 11; ++frame) {  // three blinks in 1.1 s
        app.RunFrames(1);
        ASSERT_NE(eye->sprite, nullptr);
        // Notes a name only when it differs from the last one. The eye shuts at 0.2, 0.6 and 1.0 s
        // and opens again at 0.4 and 0.8 s, which with the open start makes six entries.
        if (shown.empty() || shown.back() != eye->sprite->name) shown.push_back(eye->sprite->name);
    }
    EXPECT_EQ(shown.size(), 6u);  // open, shut, open, shut...
    // Six changes but two lookups: the skeleton has to hold on to a sprite while its slot shows
    // another one, or each switch back would resolve it again.
    EXPECT_EQ(resolved, (std::vector<std::string>{"Cow/eye_open.png", "Cow/eye_shut.png"}));

    // A new skeleton resolves its pictures afresh.
    skeleton->SetSkeleton(SkeletonData::FromJsonText(kBlinkingCow));
    // No animation is set after the reset, so the third lookup is the open eye of the setup pose.
    EXPECT_EQ(resolved.size(), 3u);
}

TEST_F(AnimatedComponents, EmitterCountsOverTimeStopAndClear) {
    auto shower = GameObject::Create("shower");
    auto emitter = shower->AddComponent<ParticleEmitter>();
    ParticleSettings settings;
    settings.looping = true;
    settings.rate = 20;
    // Equal limits give every particle the same life, which makes the counts below exact: 20 a
    // second is 2 a frame, and 0.5 s is 5 frames, so at most 10 live at once.
    settings.lifetimeMin = settings.lifetimeMax = 0.5f;
    settings.startAlpha = 1;
    settings.endAlpha = 0;
    settings.sprite = "Game/drop.png";
    emitter->spriteResolver = [](const std::string& name) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        return sprite;
    };
    emitter->SetSettings(settings, 11);
    emitter->Play();
    app.RunFrames(3);
    EXPECT_EQ(emitter->ParticleCount(), 6u);
    // Each particle is drawn by an active child with the effect's sprite.
    std::size_t drawn = 0;
    for (auto& child : shower->Children()) {
        if (!child->ActiveSelf()) continue;
        ++drawn;
        auto* renderer = child->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(renderer && renderer->sprite);
        EXPECT_EQ(renderer->sprite->name, "Game/drop.png");
        // Alpha fades from 1 to 0 over 0.5 s. After three frames even the oldest particle is short
        // of its end, so none may be invisible yet.
        EXPECT_GT(renderer->color.a, 0.0f);
    }
    EXPECT_EQ(drawn, 6u);
    app.RunFrames(10);  // steady: half a second of particles
    EXPECT_EQ(emitter->ParticleCount(), 10u);
    emitter->Stop();
    app.RunFrames(2);
    // Stop ends the emission but lets living particles run out: two frames take 2 each from the
    // 10. Clear, further down, removes the rest at once.
    EXPECT_EQ(emitter->ParticleCount(), 6u);
    EXPECT_TRUE(emitter->IsAlive());
    emitter->Clear();
    EXPECT_FALSE(emitter->IsAlive());
    // Ten is the peak reached in the steady state. The drawing objects stay as inactive children,
    // ready for later particles.
    EXPECT_EQ(emitter->DrawnObjectCount(), 10u);  // pooled, not destroyed
    for (auto& child : shower->Children()) EXPECT_FALSE(child->ActiveSelf());
    emitter->Play();
    shower->SetActive(false);
    app.RunFrames(5);
    // Play was called, but an inactive object gets no updates, so nothing is emitted.
    EXPECT_EQ(emitter->ParticleCount(), 0u);
}

}  // namespace
}  // namespace engine
