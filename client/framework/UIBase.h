// The base of every view component of the client: whether the view is closed, a wait for
// that, an event raised when it is destroyed, and shortcuts that open pages through the
// UIManager. Main thread only. Close() of a plain view destroys its object; pages override it.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/MulticastCallback.h"

class UIBasePage;

// The arguments a page is opened with, read by its OnCreate.
using UIArgs = std::vector<std::any>;

class UIBase : public engine::Behaviour {
public:
    // Raised with the view when it is destroyed.
    engine::MulticastCallback<UIBase*> onDestroyEvent;

    bool IsClosed() const { return m_IsClosed; }

    // Finishes once IsClosed() holds, checked once per frame; holds the view meanwhile.
    engine::Task<> WaitForClose();

    virtual void Close();

    // Open a page by its path with no explicit parent (UIManager::OpenUIAsync).
    template <class T>
    static engine::Task<std::shared_ptr<T>> OpenUIAsync(std::string key, UIArgs objects = {}) {
        auto page = co_await OpenPageAsync(std::move(key), std::move(objects), &IsPageOf<T>);
        co_return std::dynamic_pointer_cast<T>(page);
    }
    static engine::Task<> OpenUIAsync(std::string key, UIArgs objects = {});
    static void OpenUIAsyncForget(std::string key, UIArgs objects = {});

protected:
    void OnDestroy() override;

    template <class T>
    static bool IsPageOf(const UIBasePage& page) {
        return dynamic_cast<const T*>(&page) != nullptr;
    }

    bool m_IsClosed = false;

private:
    static engine::Task<std::shared_ptr<UIBasePage>> OpenPageAsync(std::string key, UIArgs objects,
                                                                   bool (*accepts)(const UIBasePage&));
};
