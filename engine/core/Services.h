// The application's service registry: the layers above core (net, assets, storage, render,
// audio, automation) provide their service objects here, and code reaches them through the
// current Application. One object per type. Main thread only. Services are released in the
// reverse order of Provide() when the application ends, after the scenes.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() { Clear(); }

    // Replaces any service of the same type.
    template <class T>
    void Provide(std::shared_ptr<T> service) {
        Remove<T>();
        m_Entries.push_back(Entry{std::type_index(typeid(T)), std::static_pointer_cast<void>(service), service.get()});
    }

    template <class T>
    T* Find() const {
        for (auto& entry : m_Entries) {
            if (entry.type == std::type_index(typeid(T))) return static_cast<T*>(entry.raw);
        }
        return nullptr;
    }

    // Throws std::logic_error naming the type when no such service is provided.
    template <class T>
    T& Get() const {
        if (T* service = Find<T>()) return *service;
        ThrowMissing(typeid(T));
    }

    template <class T>
    std::shared_ptr<T> FindShared() const {
        for (auto& entry : m_Entries) {
            if (entry.type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(entry.owner);
        }
        return nullptr;
    }

    template <class T>
    void Remove() {
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
            if (it->type == std::type_index(typeid(T))) {
                auto owner = std::move(it->owner);
                m_Entries.erase(it);
                return;  // `owner` goes after the entry is gone, so it cannot find itself
            }
        }
    }

    void Clear();

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> owner;
        void* raw;
    };
    [[noreturn]] static void ThrowMissing(const std::type_info& type);

    std::vector<Entry> m_Entries;
};

// A readable name for a type ("engine::GameObject"), for error messages.
std::string TypeName(const std::type_info& type);

}  // namespace engine
