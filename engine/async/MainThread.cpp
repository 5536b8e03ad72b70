#include "engine/async/MainThread.h"

#include "engine/log/Debug.h"

namespace engine {
namespace {

struct AttachedQueue {
    std::mutex mutex;
    std::shared_ptr<MainThreadQueue> queue;
};

AttachedQueue& Attached() {
    static AttachedQueue* attached = new AttachedQueue();
    return *attached;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(m_Mutex);
    m_Items.push_back(std::move(work));
}

int MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> items;
    {
        std::lock_guard lock(m_Mutex);
        items.swap(m_Items);
    }
    for (auto& item : items) {
        try {
            item();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("posted work failed with a non-standard exception");
        }
    }
    return static_cast<int>(items.size());
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(m_Mutex);
    return m_Items.empty();
}

void MainThread::Post(std::function<void()> work) {
    std::shared_ptr<MainThreadQueue> queue;
    {
        auto& attached = Attached();
        std::lock_guard lock(attached.mutex);
        queue = attached.queue;
    }
    if (!queue) {
        Debug::LogWarning("MainThread::Post: no application is running; the posted work is dropped");
        return;
    }
    queue->Post(std::move(work));
}

bool MainThread::IsMainThread() {
    return LogContext::IsMainThread();
}

void MainThread::Attach(std::shared_ptr<MainThreadQueue> queue) {
    auto& attached = Attached();
    std::lock_guard lock(attached.mutex);
    attached.queue = std::move(queue);
}

void MainThread::Detach(const MainThreadQueue* queue) {
    auto& attached = Attached();
    std::lock_guard lock(attached.mutex);
    if (attached.queue.get() == queue) attached.queue.reset();
}

}  // namespace engine
