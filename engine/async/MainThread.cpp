/*
 * Collects work posted from other threads and runs it in batches on the thread that calls
 * RunPending. A process-wide slot holds the attached queue; posting copies that pointer under the
 * slot's lock, then appends under the queue's own lock, so the two locks are not held together.
 * Work posted before a queue is attached is not kept for later.
 */
#include "engine/async/MainThread.h"

#include <cstdio>
#include <cstdlib>

#include "engine/log/Debug.h"

#if __has_include(<sanitizer/common_interface_defs.h>) && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define ORCHARD_HAS_SANITIZER_STACK 1
#endif

namespace engine {
namespace {

struct AttachedQueue {
    std::mutex mutex;
    std::shared_ptr<MainThreadQueue> queue;
};

AttachedQueue& Attached() {
    // Allocated once and never deleted, so the mutex stays usable for threads that post while
    // static objects are being destroyed.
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
        // Swapping empties the queue and frees the lock before any item runs, so an item may post
        // again without deadlock. With three items queued, one of which posts a fourth, this call
        // returns 3 and leaves 1.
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
        // The copy keeps the queue alive after the slot is unlocked, even if Detach runs in
        // between.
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

void MainThread::FailOffMainThread(const char* entryPoint) {
    // Straight to stderr: the log's handlers belong to the main thread this call is racing.
    std::fprintf(stderr, "main thread only: %s was called on another thread\n", entryPoint);
#ifdef ORCHARD_HAS_SANITIZER_STACK
    __sanitizer_print_stack_trace();
#endif
    std::fflush(stderr);
    std::abort();
}

void MainThread::Attach(std::shared_ptr<MainThreadQueue> queue) {
    auto& attached = Attached();
    std::lock_guard lock(attached.mutex);
    attached.queue = std::move(queue);
}

void MainThread::Detach(const MainThreadQueue* queue) {
    auto& attached = Attached();
    std::lock_guard lock(attached.mutex);
    // Clears the slot only for the queue still in it: if B was attached after A, a late Detach(A)
    // leaves B in place.
    if (attached.queue.get() == queue) attached.queue.reset();
}

}  // namespace engine
