// When tweens made inside a frame begin to move, and that a chain of sequences, each made as
// the previous one completes, keeps its timing: a real Application on a manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTasks.h"

namespace engine {
namespace {

// A power of two, so that frame times add up exactly.
constexpr double kStep = 1.0 / 64;

class TweenFrameTiming : public ::testing::Test {
protected:
    TweenFrameTiming() : app(Options()) {}
    static ApplicationOptions Options() {
        ApplicationOptions options;
        options.manualStep = kStep;
        return options;
    }
    TweenManager& Tweens() { return TweenManager::Current(); }
    double Now() const { return app.Frame().time; }

    std::shared_ptr<Tweener<float>> FloatTo(float end, float duration) {
        auto tween = Tweens().To<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
        tween->SetEase(Ease::Linear);
        return tween;
    }

    // Grow, hold, shrink: 0.25 + 0.5 + 0.125 s. It writes down the game time at which it
    // completes and how often it was advanced in each frame.
    std::shared_ptr<Sequence> GrowHoldShrink(std::function<void()> then = {}) {
        auto sequence = Tweens().CreateSequence();
        sequence->Append(FloatTo(1, 0.25f)).AppendInterval(0.5f).Append(FloatTo(0, 0.125f));
        sequence->OnUpdate([this] { ++stepsInFrame[app.Frame().frameCount]; });
        sequence->OnComplete([this, then = std::move(then)] {
            completedAt.push_back(Now());
            if (then) then();
        });
        return sequence;
    }
    static constexpr double kGrowHoldShrink = 0.875;

    int MostStepsInOneFrame() const {
        int most = 0;
        for (const auto& [frame, steps] : stepsInFrame) most = std::max(most, steps);
        return most;
    }

    Application app;
    float value = 0.5f;
    std::vector<double> completedAt;
    std::map<long long, int> stepsInFrame;
};

TEST_F(TweenFrameTiming, SequenceOfThreeStepsCompletesAfterTheSumOfTheirDurations) {
    app.RunFrames(3);
    const double start = Now();
    auto sequence = GrowHoldShrink();
    EXPECT_DOUBLE_EQ(sequence->Duration(), kGrowHoldShrink);
    app.RunUntil([&] { return !completedAt.empty(); }, 200);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(completedAt[0] - start, kGrowHoldShrink, 1e-9);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(MostStepsInOneFrame(), 1);
}

// Each sequence of a chain is made in the frame in which the one before completed, from the
// completion callback (inside the tween pass) or from a task that the completion resumes
// (before the next tween pass). The task below holds its sequence only through its wait, as a
// page that plays one sequence after another does: the manager's reference must be the one
// that keeps it alive, and it must not be stepped again under another entry.
TEST_F(TweenFrameTiming, ChainedSequencesKeepTheirDurationsAndStepOncePerFrame) {
    enum class MadeFrom { CompletionCallback, ResumedTask };
    for (MadeFrom madeFrom : {MadeFrom::CompletionCallback, MadeFrom::ResumedTask}) {
        SCOPED_TRACE(madeFrom == MadeFrom::CompletionCallback ? "completion callback" : "resumed task");
        completedAt.clear();
        stepsInFrame.clear();
        app.RunFrames(2);
        const double start = Now();
        Task<> chain;
        if (madeFrom == MadeFrom::CompletionCallback) {
            GrowHoldShrink([this] { GrowHoldShrink([this] { GrowHoldShrink(); }); });
        } else {
            chain = [](auto* test) -> Task<> {
                for (int i = 0; i < 3; ++i) {
                    auto finished = WaitForCompletion(test->GrowHoldShrink());
                    co_await finished;
                }
            }(this);
        }
        app.RunUntil([&] { return completedAt.size() == 3; }, 400);
        ASSERT_EQ(completedAt.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(completedAt[i] - start, kGrowHoldShrink * static_cast<double>(i + 1), 1e-9) << i;
        EXPECT_EQ(MostStepsInOneFrame(), 1);
        app.RunFrames(2);
        EXPECT_EQ(Tweens().ActiveCount(), 0u);
        if (madeFrom == MadeFrom::ResumedTask) {
            EXPECT_TRUE(chain.IsCompleted());
        }
    }
}

// A behaviour's Update runs before the frame's tween pass: what it makes takes this frame's
// step. A tween made by a callback during the pass is not in that pass's snapshot and takes
// its first step in the next frame; neither moves twice in one frame.
TEST_F(TweenFrameTiming, TweenMadeBeforeThePassStepsThisFrameAndOneMadeDuringItTheNext) {
    class Maker : public Behaviour {
    public:
        std::function<void()> onUpdate;
        void Update() override {
            if (auto once = std::exchange(onUpdate, nullptr)) once();
        }
    };
    auto object = GameObject::Create("maker");
    auto maker = object->AddComponent<Maker>();
    app.RunFrames(1);

    std::shared_ptr<Tween> inUpdate, inPass;
    maker->onUpdate = [&] {
        inUpdate = FloatTo(1, 1);
        // Its first step, in this frame's pass, makes the second tween.
        inUpdate->OnStart([&] { inPass = FloatTo(1, 1); });
    };
    app.RunFrames(1);
    ASSERT_TRUE(inUpdate && inPass);
    EXPECT_DOUBLE_EQ(inUpdate->Position(), kStep);
    EXPECT_DOUBLE_EQ(inPass->Position(), 0);
    app.RunFrames(1);
    EXPECT_DOUBLE_EQ(inUpdate->Position(), 2 * kStep);
    EXPECT_DOUBLE_EQ(inPass->Position(), kStep);
}

}  // namespace
}  // namespace engine
