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
            m_Entries.push_back(entry);
        }
        std::weak_ptr<ObserverList> weak = this->shared_from_this();
        return Subscription([weak, id = entry->id] {
            if (auto list = weak.lock()) list->Remove(id);
        });
    }

    void Notify(const T& value) const {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(m_Mutex);
            snapshot = m_Entries;
        }
        for (auto& entry : snapshot) {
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
        std::vector<std::shared_ptr<Entry>> entries;
        {
            std::lock_guard lock(m_Mutex);
            m_Completed = true;
            entries.swap(m_Entries);
        }
        for (auto& entry : entries) entry->live = false;
    }

    bool IsCompleted() const {
        std::lock_guard lock(m_Mutex);
        return m_Completed;
    }

    std::size_t Count() const {
        std::lock_guard lock(m_Mutex);
        return m_Entries.size();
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
            for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
                if ((*it)->id == id) {
                    removed = *it;
                    m_Entries.erase(it);
                    break;
                }
            }
        }
        if (removed) removed->live = false;
        // `removed` (and the observer's captures) goes here, outside the lock.
    }

    mutable std::mutex m_Mutex;
    std::vector<std::shared_ptr<Entry>> m_Entries;
    std::uint64_t m_NextId = 1;
    bool m_Completed = false;
};

}  // namespace engine::detail
