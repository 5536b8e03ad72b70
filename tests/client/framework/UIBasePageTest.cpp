/*
 * Tests what a page offers its own code around closing: a delay that ends with the page, a wait
 * for the close, and a close that plays a clip first. Pages are opened through the manager from
 * templates written to the scratch folder. Time is the application's frame time, so tasks advance
 * only while a test runs frames.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Destroy.h"
#include "tests/client/framework/FrameworkFixture.h"
#include "tests/support/LogExpectations.h"

namespace client_test {
namespace {

class UIBasePageTest : public FrameworkFixture {
protected:
    // The fields are raw JSON members added to the page component, which lets each test set the
    // page's flags.
    std::shared_ptr<ProbePage> OpenProbe(const std::string& fields = "") {
        WriteProbePage("Test/Page", fields);
        return Open("Test/Page");
    }
    double Now() { return app.Frame().time; }
};

TEST_F(UIBasePageTest, DelayFinishesAfterItsTimeOrFailsWhenThePageCloses) {
    for (bool closeEarly : {false, true}) {
        auto page = OpenProbe();
        double start = Now();
        auto delay = page->Delay(1.0f);
        if (closeEarly) {
            // Closes about halfway through the one-second delay, so a delay that ignored the close
            // would end near 1.0 and not 0.5.
            app.RunUntil([&] { return Now() - start >= 0.5; }, 1000);
            page->Close();
        }
        ASSERT_TRUE(app.RunUntil([&] { return delay.IsCompleted(); }, 1000));
        double waited = Now() - start;
        if (closeEarly) {
            EXPECT_NEAR(waited, 0.5, 0.05);
            try {
                // Result() rethrows the failure stored in the task, so the next line is reached
                // only if the delay wrongly succeeded.
                delay.Result();
                ADD_FAILURE() << "Delay finished although the page closed";
            } catch (const PageClosedError& e) {
                EXPECT_STREQ(e.what(), "Page Close Exception");
            }
        } else {
            EXPECT_NEAR(waited, 1.0, 0.05);
            EXPECT_TRUE(delay.IsSucceeded());
            page->Close();
        }
    }
}

TEST_F(UIBasePageTest, WaitForCloseFinishesTheFrameAfterCloseOrDestroy) {
    for (bool destroy : {false, true}) {
        auto page = OpenProbe();
        auto wait = page->WaitForClose();
        // Shows that the wait does not end by itself while the page is open.
        app.RunFrames(3);
        EXPECT_FALSE(wait.IsCompleted());
        if (destroy) {
            engine::Destroy(&page->GetGameObject());
        } else {
            page->Close();
        }
        // The wait notices the end of the page on the next frame, and destruction counts as a
        // normal finish, not as a failure.
        app.RunFrames(1);
        EXPECT_TRUE(wait.IsSucceeded()) << (destroy ? "destroyed" : "closed");
    }
}

TEST_F(UIBasePageTest, SecondCloseOnlyLogs) {
    // A cached page is parked on close and not destroyed, so it can still be closed a second time
    // and inspected.
    auto page = OpenProbe(R"("m_Cached": true)");
    page->Close();
    page->Close();
    EXPECT_EQ(page->closed, 1);
    EXPECT_EQ(engine::test::CountLogged(engine::LogType::Log, "Page,true"), 1);
}

TEST_F(UIBasePageTest, CloseAsyncWaitsForTheCloseClipAndAddsAPlayerWhenNeeded) {
    auto page = OpenProbe(R"("m_UseAnimation": true)");
    // The template has no player, so the one found after CloseAsync must have been added by that
    // call.
    ASSERT_EQ(page->GetGameObject().GetComponent<engine::Animation>(), nullptr);
    page->m_CloseAni = engine::AnimationClip::FromJsonText(
        R"({"name": "close", "length": 0.5, "curves": [{"path": "", "property": "localScale.x",
            "keys": [{"t": 0, "v": 1}, {"t": 0.5, "v": 0}]}]})");
    double start = Now();
    auto closing = page->CloseAsync();
    EXPECT_NE(page->GetGameObject().GetComponent<engine::Animation>(), nullptr);
    // The page stays open while the clip runs; closing first would cut the animation off.
    EXPECT_FALSE(page->IsClosed());
    ASSERT_TRUE(app.RunUntil([&] { return page->IsClosed(); }, 1000));
    EXPECT_GE(Now() - start, 0.5);
    // The upper bound leaves a few frames beyond the clip's 0.5 seconds, enough to catch a clip
    // played twice.
    EXPECT_LT(Now() - start, 0.6);
    EXPECT_TRUE(closing.IsSucceeded());
}

TEST_F(UIBasePageTest, ClipsAreSkippedWithoutAPlayerOrAClip) {
    auto page = OpenProbe();
    page->m_CloseAni = engine::AnimationClip::FromJsonText(R"({"name": "close", "length": 0.5, "curves": []})");
    auto closing = page->CloseAsync();
    // No frame has run since the call, so the close happened inside it. The clip alone does not
    // cause a wait, because this template does not set m_UseAnimation and the page has no player.
    EXPECT_TRUE(page->IsClosed());
    EXPECT_TRUE(closing.IsSucceeded());
    EXPECT_EQ(page->PageAnimation(), nullptr);
}

}  // namespace
}  // namespace client_test
