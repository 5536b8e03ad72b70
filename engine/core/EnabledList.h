// The enabled components of one type in an application (cameras, sprite renderers), kept
// by the components themselves as they are enabled and disabled, so per-frame passes walk
// them without searching the scenes or allocating. Held weakly; provided as a service on
// first use. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/core/WeakList.h"

namespace engine {

template <class T>
class EnabledList {
public:
    static EnabledList& Current() {
        Application& app = Application::Require("the enabled components");
        if (auto* list = app.Services().Find<EnabledList>()) return *list;
        app.Services().Provide(std::make_shared<EnabledList>());
        return *app.Services().Find<EnabledList>();
    }
    // Null when no application runs (components torn down after it).
    static EnabledList* Find() {
        Application* app = Application::Current();
        return app ? app->Services().Find<EnabledList>() : nullptr;
    }

    void Add(T* item) {
        EraseWeak(m_Items, item);
        m_Items.push_back(item->template WeakFromThis<T>());
    }
    void Remove(T* item) { EraseWeak(m_Items, item); }

    // Live members in the order they were enabled, into `out` (cleared first).
    void Collect(std::vector<T*>& out) const {
        out.clear();
        for (const auto& weak : m_Items) {
            auto item = weak.lock();
            if (item && !item->IsDestroyed()) out.push_back(item.get());
        }
    }

private:
    std::vector<std::weak_ptr<T>> m_Items;
};

}  // namespace engine
