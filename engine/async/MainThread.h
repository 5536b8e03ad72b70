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

    static void Attach(std::shared_ptr<MainThreadQueue> queue);
    static void Detach(const MainThreadQueue* queue);
};

}  // namespace engine
