// Runs an application's frames until a task completes, for tests whose tasks wait on real
// I/O (a loopback server, a file read). The frames use the application's own clock; the short
// pause between them only keeps a waiting test from spinning a core.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/async/Task.h"
#include "engine/core/Application.h"

namespace engine::test {

// Runs frames until `done` holds or `seconds` of wall-clock time pass: a count of frames on
// the manual clock is no bound for I/O, which a loaded machine may make arbitrarily slow.
template <class Predicate>
bool RunUntilOnWallClock(Application& app, Predicate done, double seconds = 20.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        app.RunFrames(1);
        if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

template <class T>
bool RunUntilCompleted(Application& app, const Task<T>& task, double seconds = 20.0) {
    return RunUntilOnWallClock(
        app, [&] { return task.IsCompleted(); }, seconds);
}

// The task's result once it completes; fails the test (and throws) when it does not in time.
template <class T>
T AwaitResult(Application& app, const Task<T>& task, double seconds = 20.0) {
    if (!RunUntilCompleted(app, task, seconds)) {
        ADD_FAILURE() << "the task did not complete within " << seconds << " s";
        throw std::runtime_error("task did not complete");
    }
    return task.Result();
}

}  // namespace engine::test
