/*
 * Checks how coroutine tasks finish, fail, get cancelled and resume their awaiters. Small
 * coroutines await a task that is either already finished or controlled by a TaskCompletionSource,
 * which lets a test choose the moment of completion. Without an Application, completing a source
 * on the test thread resumes the awaiters inside that call. With one, completion from a worker
 * thread is held back until a frame runs. Where an exception log is wanted, the test announces it
 * before causing it and then counts the entries.
 */
#include "engine/async/Awaitables.h"
#include "engine/async/MainThread.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Application.h"
#include "tests/support/LogExpectations.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace engine;
using engine::test::ExpectLog;

namespace {

Task<int> Immediate(int value) {
    co_return value;
}

// The task is taken by value so that the suspended coroutine holds its own handle to it. co_await
// binds tighter than +, so a source result of 5 with an extra of 10 gives 15.
Task<int> AddAfter(Task<int> source, int extra) {
    co_return co_await source + extra;
}

// The co_return is never reached but makes this function a coroutine. Without it the exception
// would leave the call directly instead of being kept in the returned task.
Task<> Throws(const char* message) {
    throw std::runtime_error(message);
    co_return;
}

// Writes to out only once the task has a result, so the caller's variable must outlive the
// suspended coroutine.
Task<> AwaitInto(Task<int> task, int& out) {
    out = co_await task;
}

}  // namespace

TEST(Task, RunsEagerlyAndAFinishedTaskContinuesAtOnce) {
    Task<int> task = Immediate(4);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 4);
    Task<int> chained = AddAfter(task, 1);
    EXPECT_TRUE(chained.IsCompleted()) << "awaiting a finished task must not suspend";
    EXPECT_EQ(chained.Result(), 5);
}

TEST(Task, AwaiterResumesWhenTheSourceCompletes) {
    TaskCompletionSource<int> source;
    Task<int> chained = AddAfter(source.GetTask(), 10);
    EXPECT_FALSE(chained.IsCompleted());
    // Runs the rest of AddAfter before returning, which is why the chained task can be checked
    // without any frame: 5 + 10 = 15. The later 6 is refused and changes nothing.
    EXPECT_TRUE(source.TrySetResult(5));
    EXPECT_FALSE(source.TrySetResult(6)) << "only the first completion counts";
    ASSERT_TRUE(chained.IsCompleted());
    EXPECT_EQ(chained.Result(), 15);
}

TEST(Task, MayBeAwaitedByManyAwaitersAndAgainAfterItFinished) {
    TaskCompletionSource<int> source;
    Task<int> shared = source.GetTask();
    int first = 0;
    int second = 0;
    Task<> a = AwaitInto(shared, first);
    Task<> b = AwaitInto(shared, second);
    source.TrySetResult(7);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 7);
    int third = 0;
    // Awaiting after completion still yields 7, so reading an int result leaves it in the task for
    // others.
    Task<> c = AwaitInto(shared, third);
    EXPECT_EQ(third, 7);
}

TEST(Task, MoveOnlyResultMovesOutOnceThenFailsClearly) {
    TaskCompletionSource<std::unique_ptr<int>> source;
    Task<std::unique_ptr<int>> task = source.GetTask();
    source.TrySetResult(std::make_unique<int>(3));
    // The awaited unique_ptr is a temporary that lives until the end of the expression, long
    // enough to read the int out of it.
    auto take = [](Task<std::unique_ptr<int>> t) -> Task<int> { co_return *co_await std::move(t); };
    EXPECT_EQ(take(task).Result(), 3);
    // Both calls get copies of one handle with a shared result. The first took the pointer away,
    // so the second finds none and its failure is stored in the task until Result() rethrows it.
    Task<int> again = take(task);
    EXPECT_TRUE(again.IsFaulted());
    EXPECT_THROW(again.Result(), TaskResultTakenError);
}

TEST(Task, FailureIsRethrownWhereTheTaskIsAwaited) {
    auto outer = []() -> Task<std::string> {
        try {
            co_await Throws("inner failed");
        } catch (const std::runtime_error& e) {
            co_return std::string("caught: ") + e.what();
        }
        co_return std::string("not reached");
    };
    EXPECT_EQ(outer().Result(), "caught: inner failed");
}

TEST(Task, ForgetLogsTheFailureAtTheMomentItHappens) {
    TaskCompletionSource<> source;
    // The await comes first so that the failure happens only when the source completes, after
    // Forget() has already let go of the task.
    auto failing = [](Task<> wait) -> Task<> {
        co_await wait;
        throw std::runtime_error("submit failed");
    };
    failing(source.GetTask()).Forget();
    // Nothing has failed yet, so a count of zero here and one after completion ties the log entry
    // to the failure itself and not to Forget().
    EXPECT_EQ(engine::test::CountLogged(LogType::Exception, "submit failed"), 0);
    ExpectLog(LogType::Exception, "submit failed");
    source.TrySetResult();
    EXPECT_EQ(engine::test::CountLogged(LogType::Exception, "submit failed"), 1);
}

TEST(Task, ForgetOnAnAlreadyFailedTaskLogsAtOnce) {
    ExpectLog(LogType::Exception, "early");
    // Throws has already failed by the time it returns, so there is no later moment to wait for
    // and Forget() itself writes the entry.
    Throws("early").Forget();
    EXPECT_EQ(engine::test::CountLogged(LogType::Exception, "early"), 1);
}

TEST(Task, ForgottenCancellationIsNotAFailure) {
    TaskCompletionSource<> source;
    auto waiting = [](Task<> wait) -> Task<> { co_await wait; };
    waiting(source.GetTask()).Forget();
    source.TrySetCanceled("stopped");
    EXPECT_EQ(engine::test::CountLogged(LogType::Exception, "stopped"), 0);
}

TEST(Task, UnobservedFailureIsLoggedWhenTheLastCopyGoes) {
    // Announced before the block because the entry is written as the block ends, when the only
    // handle is destroyed without anyone having read the result.
    ExpectLog(LogType::Exception, "never looked at");
    { Task<> dropped = Throws("never looked at"); }
    EXPECT_EQ(engine::test::CountLogged(LogType::Exception, "never looked at"), 1);
}

TEST(Task, EmptyTaskCannotBeAwaited) {
    Task<int> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW(empty.Result(), std::logic_error);
    auto awaitEmpty = [](Task<int> t) -> Task<int> { co_return co_await t; };
    // The await throws inside the coroutine, so the error is stored in the outer task and appears
    // when its result is read.
    EXPECT_THROW(awaitEmpty(empty).Result(), std::logic_error);
}

TEST(TaskCompletionSource, ReleasedWithoutCompletingCancelsItsTask) {
    Task<int> task;
    {
        // The source lives only in this inner block while the task outlives it. Cancelling on
        // release keeps awaiters from waiting for a result that nobody can set any more.
        TaskCompletionSource<int> source;
        task = source.GetTask();
    }
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_THROW(task.Result(), OperationCanceledError);
}

TEST(TaskCompletionSource, CompletedOnAnotherThreadResumesOnTheMainThread) {
    Application app;
    TaskCompletionSource<int> source;
    bool resumedOnMain = false;
    // The captures are reached through the lambda object, not copied into the coroutine, so the
    // lambda must stay alive until the task has finished.
    auto awaiting = [&](Task<int> t) -> Task<int> {
        int value = co_await t;
        resumedOnMain = MainThread::IsMainThread();
        co_return value;
    };
    Task<int> task = awaiting(source.GetTask());
    // The worker completes its own copy of the source, and mutable lets it call a changing method
    // on that copy. Joining first makes the check below certain: the result is set, yet the
    // awaiter has not resumed.
    std::thread worker([source]() mutable { source.TrySetResult(9); });
    worker.join();
    EXPECT_FALSE(task.IsCompleted()) << "the continuation waits for the posted-work phase";
    app.RunFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 9);
    EXPECT_TRUE(resumedOnMain);
}

TEST(MainThread, PostedWorkRunsInOrderInTheNextFrame) {
    Application app;
    std::vector<int> order;
    std::thread worker([&] {
        MainThread::Post([&] { order.push_back(1); });
        MainThread::Post([&] { order.push_back(2); });
    });
    // After the join both items are queued for certain, so an empty list proves that posting runs
    // nothing on the worker. The vector is touched only by this thread, in the frame, and needs no
    // lock.
    worker.join();
    EXPECT_TRUE(order.empty());
    app.RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainThread, PostWithoutAnApplicationWarnsAndDrops) {
    bool ran = false;
    MainThread::Post([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(engine::test::CountLogged(LogType::Warning, "no application is running"), 1);
}

TEST(Awaitables, WaitingOnTheFrameWithoutAnApplicationFailsClearly) {
    auto waiter = []() -> Task<> { co_await NextFrame(); };
    Task<> task = waiter();
    // Without this check the try block would pass silently if Result() did not throw.
    ASSERT_TRUE(task.IsFaulted());
    try {
        task.Result();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("needs a running Application"), std::string::npos) << e.what();
    }
}
