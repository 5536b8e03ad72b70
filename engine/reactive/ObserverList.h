// The subscribers of one stream, shared by Subject and ReactiveProperty. Thread-safe: values
// are delivered on the thread that sends them, over a snapshot, outside the lock. A
// subscriber that throws is logged and the others still run; the stream goes on.
#pragma once

#include "engine/log/Debug.h"
#include "engine/reactive/Subscription.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::detail {

template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
public:
    using Observer = std::function<void(const T&)>;

    // `first`, when set, is delivered to the new subscriber alone before it joins.
    Subscription Add(Observer observer) {
        auto entry = std::make_shared<Entry>();
        entry->observer = std::move(observer);
        {
            std::lock_guard lock(m_Mutex);
            if (m_Completed) return {};
            entry->id = m_NextId++;
            auto entries = std::make_shared<Entries>(*m_Entries);
            entries->push_back(entry);
            m_Entries = std::move(entries);
        }
        std::weak_ptr<ObserverList> weak = this->shared_from_this();
        return Subscription([weak, id = entry->id] {
            if (auto list = weak.lock()) list->Remove(id);
        });
    }

    void Notify(const T& value) const {
        // The list is copied on write, so a snapshot costs one reference count.
        std::shared_ptr<const Entries> snapshot;
        {
            std::lock_guard lock(m_Mutex);
            snapshot = m_Entries;
        }
        for (auto& entry : *snapshot) {
            if (!entry->live.load()) continue;
            Deliver(entry->observer, value);
        }
    }

    static void Deliver(const Observer& observer, const T& value) {
        try {
            observer(value);
        } catch (const std::exception& e) {
            Debug::Write(LogType::Exception, std::string("a subscriber failed: ") + e.what());
        } catch (...) {
            Debug::Write(LogType::Exception, "a subscriber failed with a non-standard exception");
        }
    }

    // Ends every subscription; later subscriptions end at once.
    void Complete() {
        std::shared_ptr<const Entries> entries;
        {
            std::lock_guard lock(m_Mutex);
            m_Completed = true;
            entries = std::exchange(m_Entries, std::make_shared<Entries>());
        }
        for (auto& entry : *entries) entry->live = false;
    }

    bool IsCompleted() const {
        std::lock_guard lock(m_Mutex);
        return m_Completed;
    }

    std::size_t Count() const {
        std::lock_guard lock(m_Mutex);
        return m_Entries->size();
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        Observer observer;
        std::atomic<bool> live{true};
    };

    void Remove(std::uint64_t id) {
        std::shared_ptr<Entry> removed;
        {
            std::lock_guard lock(m_Mutex);
            auto entries = std::make_shared<Entries>();
            entries->reserve(m_Entries->size());
            for (auto& entry : *m_Entries) {
                if (entry->id == id) {
                    removed = entry;
                } else {
                    entries->push_back(entry);
                }
            }
            if (removed) m_Entries = std::move(entries);
        }
        if (removed) removed->live = false;
        // `removed` (and the observer's captures) goes here, outside the lock.
    }

    using Entries = std::vector<std::shared_ptr<Entry>>;

    mutable std::mutex m_Mutex;
    std::shared_ptr<const Entries> m_Entries = std::make_shared<Entries>();
    std::uint64_t m_NextId = 1;
    bool m_Completed = false;
};

}  // namespace engine::detail
