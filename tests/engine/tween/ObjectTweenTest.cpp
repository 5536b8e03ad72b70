// Tweens bound to scene objects, driven by a real Application on a manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/GraphicTargets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenTasks.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// A graphic with a colour and a fill, as the UI's image offers them.
class FillGraphic : public Behaviour, public ColorTarget, public FillAmountTarget {
public:
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    float GetFillAmount() const override { return fill; }
    void SetFillAmount(float f) override { fill = f; }
    Color color;
    float fill = 0;
};

class ObjectTweens : public ::testing::Test {
protected:
    // app is declared before object, so the application exists before the object is created and
    // outlives the fixture's hold on it. transform refers into object and therefore has to come
    // after it.
    ObjectTweens() : app(Options()) {}
    static ApplicationOptions Options() {
        ApplicationOptions options;
        // Each frame advances the clock by 0.1 s whatever the real time, so RunFrames(5) means
        // half a second and the expected values below can be exact.
        options.manualStep = 0.1;
        return options;
    }
    TweenManager& Tweens() { return TweenManager::Current(); }

    Application app;
    std::shared_ptr<GameObject> object = GameObject::Create("icon");
    Transform& transform = object->GetTransform();
};

TEST_F(ObjectTweens, TweenDiesWithItsObjectWithoutCompleting) {
    bool completed = false, killed = false;
    auto tween = DoLocalMove(transform, {0, 690, 0}, 1);
    tween->SetEase(Ease::Linear).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    app.RunFrames(5);
    // Five frames are half of the one-second linear move, so y is 690 / 2 = 345.
    EXPECT_NEAR(transform.LocalPosition().y, 345, 1e-3f);
    Destroy(object.get());
    // Ten more frames would carry a surviving tween past its end, so a missed kill would show as y
    // = 690 and a completion.
    app.RunFrames(10);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    EXPECT_NEAR(transform.LocalPosition().y, 345, 1e-3f);  // memory still held here; never moved again
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(ObjectTweens, TweenWaitsWhileItsObjectIsInactive) {
    auto parent = GameObject::Create("panel");
    object->SetParent(parent.get());
    auto tween = DoScale(transform, 2.0f, 1);
    tween->SetEase(Ease::Linear);
    app.RunFrames(3);
    // The 20 frames that follow last 2 s, longer than the whole tween, so it would finish if it
    // did not wait.
    parent->SetActive(false);  // inactive through its parent
    app.RunFrames(20);
    // Three active frames give 1 + 0.3 * (2 - 1) = 1.3, and the inactive time adds nothing.
    EXPECT_NEAR(transform.LocalScale().x, 1.3f, 1e-4f);
    EXPECT_TRUE(tween->IsActive());
    parent->SetActive(true);
    // Seven frames supply the 0.7 s still missing, which shows that the tween resumes where it
    // stopped.
    app.RunFrames(7);
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 2);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(ObjectTweens, ShakeOfScaleMovesWithinStrengthAndReturnsToRest) {
    transform.SetLocalScale({1, 1, 1});
    // A fixed seed makes the random shake the same on every run.
    Tweens().Random().seed(42);
    auto shake = DoShakeScale(transform, 0.25f, 0.05f, 5);
    bool moved = false;
    // Two frames reach 0.2 s, still inside the 0.25 s shake, so both samples are taken while it
    // runs.
    for (int i = 0; i < 2; ++i) {
        app.RunFrames(1);
        const Vector3 s = transform.LocalScale();
        EXPECT_LE(std::fabs(s.x - 1), 0.05f + 1e-6f);
        EXPECT_LE(std::fabs(s.y - 1), 0.05f + 1e-6f);
        moved = moved || s != Vector3::One();
    }
    EXPECT_TRUE(moved);
    app.RunFrames(1);  // 0.3 s: past its end
    EXPECT_EQ(transform.LocalScale(), Vector3::One());
    EXPECT_FALSE(shake->IsActive());
}

// The angle turned, summed frame by frame (each frame's change taken the short way).
class TurnCounter {
public:
    // Takes the current angle as the starting point, so the start angle must be set before the
    // counter is built.
    explicit TurnCounter(Transform& t) : m_Transform(t), m_Last(t.LocalEulerAngles().z) {}
    void Sample() {
        const float now = m_Transform.LocalEulerAngles().z;
        // Wraps the change into -180 to 180. From 350 to 10: -340 + 540 = 200, minus 180 gives 20.
        // Adding 540 keeps the argument of fmod positive for angles between 0 and 360, since fmod
        // keeps the sign of its argument. A turn of 180 degrees or more in one frame would be
        // counted the wrong way round.
        float delta = std::fmod(now - m_Last + 540.0f, 360.0f) - 180.0f;
        total += delta;
        m_Last = now;
    }
    float total = 0;

private:
    Transform& m_Transform;
    float m_Last;
};

TEST_F(ObjectTweens, RotationModesTurnTheShortWayOrBeyondAFullTurn) {
    struct Case {
        float start, end;
        RotateMode mode;
        float expectedTurn;
        float expectedEnd;
    };
    // With 72 the wheel case turns by -1800 - 288 = -2088 degrees. Adding six full turns, 2160,
    // gives the final angle of 72.
    const float sector = 72;
    const Case cases[] = {
        // The lucky wheel: five turns and more towards decreasing angles, stopping on the sector.
        {0, -1800 - (360 - sector), RotateMode::Beyond360, -1800 - (360 - sector), sector},
        {350, 10, RotateMode::Fast, 20, 10},
        {60, 0, RotateMode::Fast, -60, 0},
    };
    for (const auto& c : cases) {
        transform.SetLocalEulerAngles({0, 0, c.start});
        TurnCounter counter(transform);
        auto tween = DoLocalRotate(transform, {0, 0, c.end}, 3, c.mode);
        // Sampling on each update keeps the steps small enough to sum: 2088 degrees over 30 frames
        // average about 70. The callback refers to counter, which lives for one pass, so the tween
        // must finish within that pass; 31 frames outlast its 3 s.
        tween->OnUpdate([&] { counter.Sample(); });
        app.RunFrames(31);
        EXPECT_NEAR(counter.total, c.expectedTurn, 0.05f) << c.end;
        // Compares angles around the circle, so 359.99 counts as 0.01 away from 0 and not as
        // almost a full turn.
        EXPECT_NEAR(std::fmod(transform.LocalEulerAngles().z - c.expectedEnd + 720.0f + 180.0f, 360.0f) - 180.0f, 0,
                    0.05f)
            << c.end;
    }
}

TEST_F(ObjectTweens, KillTweensOfAnObjectStopsOnlyItsOwn) {
    auto other = GameObject::Create("other");
    auto move = DoLocalMoveAxis(transform, Axis::X, -70, 0.5f);
    // -1 loops without end, so the move can stop only by being killed.
    move->SetLoops(-1, LoopType::Yoyo);
    auto grow = DoScale(transform, 1.5f, 1);
    auto keep = DoScale(other->GetTransform(), 2.0f, 1);
    app.RunFrames(2);
    EXPECT_EQ(KillTweens(*object), 2);
    EXPECT_FALSE(move->IsActive());
    EXPECT_FALSE(grow->IsActive());
    EXPECT_TRUE(keep->IsActive());
    // Taken after the kill, so any later movement would come from a tween that is still running.
    const Vector3 held = transform.LocalPosition();
    app.RunFrames(3);
    EXPECT_EQ(transform.LocalPosition(), held);
}

TEST_F(ObjectTweens, ColourAlphaAndFillGoThroughTheirInterfaces) {
    auto graphic = object->AddComponent<FillGraphic>();
    graphic->color = {1, 0, 0, 1};
    DoFillAmount(*graphic, 1, 0.5f)->SetEase(Ease::Linear);
    DoFade(*graphic, 0, 1)->SetEase(Ease::Linear);
    // Half a second completes the fill and brings the one-second fade to its middle, hence an
    // alpha of 0.5.
    app.RunFrames(5);
    EXPECT_FLOAT_EQ(graphic->fill, 1);
    EXPECT_NEAR(graphic->color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(graphic->color.r, 1);  // a fade leaves the colour itself
    DoColor(*graphic, {0, 0, 1, 1}, 0.2f)->SetEase(Ease::Linear);
    // One frame is half of the 0.2 s colour change, so red has fallen to 0.5 and blue has risen to
    // 0.5. The earlier fade is still running, and alpha is not checked here.
    app.RunFrames(1);
    EXPECT_NEAR(graphic->color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(graphic->color.b, 0.5f, 1e-4f);
}

TEST_F(ObjectTweens, ImageFillAndSpriteFadeOfTheEngineComponents) {
    auto image = object->AddComponent<Image>();
    image->fillAmount = 0;
    DoFillAmount(*image, 0.8f, 0.5f)->SetEase(Ease::Linear);
    auto world = GameObject::Create("drop");
    auto sprite = world->AddComponent<SpriteRenderer>();
    DoFade(*sprite, 0, 1)->SetEase(Ease::Linear);
    app.RunFrames(5);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.8f);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4f);
}

TEST_F(ObjectTweens, TaskWaitsForAFloatFadeToComplete) {
    float volume = 1;
    long long finishedAt = -1;
    // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
    // named variable that outlives the task. A temporary lambda would be gone before the coroutine
    // resumes.
    auto fade = [&]() -> Task<> {
        co_await WaitForCompletion(DoFloat([&] { return volume; }, [&](float v) { volume = v; }, 0, 0.5f));
        finishedAt = app.Frame().frameCount;
    };
    Task<> task = fade();
    app.RunFrames(10);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FLOAT_EQ(volume, 0);
    // The tween completes in frame 5's animation phase; the wait sees it in frame 6.
    EXPECT_EQ(finishedAt, 6);
}

TEST_F(ObjectTweens, SequenceOfADestroyedObjectIsKilledAndStopsTouchingIt) {
    auto sequence = Tweens().CreateSequence();
    // The two scales last 0.4 s together and repeat without end, so the sequence cannot finish by
    // itself during the test.
    sequence->Append(DoScale(transform, 1.1f, 0.2f)).Append(DoScale(transform, 1.0f, 0.2f)).SetLoops(-1);
    app.RunFrames(1);
    Destroy(object.get());
    // Read before any further frame runs, in the middle of the first scale, so a single extra
    // update would change the value.
    const Vector3 held = transform.LocalScale();
    app.RunFrames(5);
    EXPECT_EQ(transform.LocalScale(), held);
    // Destroy was called on the object and not on the sequence, so the sequence has to end because
    // of the object its tweens act on.
    EXPECT_FALSE(sequence->IsActive());
}

}  // namespace
}  // namespace engine
