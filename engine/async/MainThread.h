// The main thread and its queue of posted work. Any thread may Post(); the work runs on the
// main thread in the frame's posted-work phase, in the order posted. Work posted while the
// queue runs waits for the next frame. The application attaches its queue while it lives.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs the work posted before this call; returns how many items ran. A failing item is
    // logged and does not stop the others. Main thread only.
    int RunPending();
    bool Empty() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Items;
};

class MainThread {
public:
    // Thread-safe. With no application running, the work cannot run and is dropped with a
    // warning.
    static void Post(std::function<void()> work);
    static bool IsMainThread();
    // Reports that `entryPoint`, main thread only, was called on another thread, with the
    // stack, and aborts. Reached through ORCHARD_ASSERT_MAIN_THREAD.
    [[noreturn]] static void FailOffMainThread(const char* entryPoint);

    static void Attach(std::shared_ptr<MainThreadQueue> queue);
    static void Detach(const MainThreadQueue* queue);
};

}  // namespace engine

// "Main thread only", checked where a header promises it, the way a sequence checker does: in
// the sanitizer build (ORCHARD_CHECK_MAIN_THREAD) a call from another thread is reported with
// its stack and aborts, at the call rather than at the data race it would start. Elsewhere it
// compiles to nothing.
#ifdef ORCHARD_CHECK_MAIN_THREAD
#define ORCHARD_ASSERT_MAIN_THREAD(entryPoint)                                                          \
    do {                                                                                                \
        if (!::engine::MainThread::IsMainThread()) ::engine::MainThread::FailOffMainThread(entryPoint); \
    } while (false)
#else
#define ORCHARD_ASSERT_MAIN_THREAD(entryPoint) ((void)0)
#endif
