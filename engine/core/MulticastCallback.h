// A list of callbacks invoked together, for static hooks and engine notifications. Add()
// returns an id for Remove(); Subscribe-style ownership lives in engine/reactive. Invoking
// goes over a snapshot: a callback added during Invoke() is first called next time, one
// removed during Invoke() is not called after its removal. A callback that throws is logged
// and the others still run. Main thread only.
#pragma once

#include "engine/async/MainThread.h"
#include "engine/log/Debug.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class MulticastCallback {
public:
    using Callback = std::function<void(Args...)>;

    int Add(Callback callback) {
        ORCHARD_ASSERT_MAIN_THREAD("MulticastCallback::Add");
        auto entry = std::make_shared<Entry>(Entry{m_NextId++, std::move(callback), true});
        m_Entries.push_back(entry);
        return entry->id;
    }

    bool Remove(int id) {
        ORCHARD_ASSERT_MAIN_THREAD("MulticastCallback::Remove");
        auto it = std::find_if(m_Entries.begin(), m_Entries.end(), [id](const auto& entry) { return entry->id == id; });
        if (it == m_Entries.end()) return false;
        (*it)->live = false;
        m_Entries.erase(it);
        return true;
    }

    void Clear() {
        ORCHARD_ASSERT_MAIN_THREAD("MulticastCallback::Clear");
        for (auto& entry : m_Entries) entry->live = false;
        m_Entries.clear();
    }

    bool Empty() const { return m_Entries.empty(); }
    std::size_t Count() const { return m_Entries.size(); }

    void Invoke(const Args&... args) const {
        ORCHARD_ASSERT_MAIN_THREAD("MulticastCallback::Invoke");
        auto snapshot = m_Entries;
        for (auto& entry : snapshot) {
            if (!entry->live) continue;
            try {
                entry->callback(args...);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            } catch (...) {
                Debug::LogError("a callback failed with a non-standard exception");
            }
        }
    }

    void operator()(const Args&... args) const { Invoke(args...); }

private:
    struct Entry {
        int id;
        Callback callback;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> m_Entries;
    int m_NextId = 1;
};

}  // namespace engine
