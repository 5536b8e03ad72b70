/*
 * Passes a dispose callback from handle to handle, so that its current holder is the one to run
 * it, and lets a component or a composite become that holder. The composite guards its list with a
 * mutex, but runs callbacks after releasing it.
 */
#include "engine/reactive/Subscription.h"

#include "engine/core/Component.h"

#include <memory>

namespace engine {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // What this handle held ends first; otherwise overwriting the callback would drop it
        // without running it.
        Dispose();
        m_Dispose = std::move(other.m_Dispose);
        other.m_Dispose = nullptr;
    }
    return *this;
}

void Subscription::Dispose() {
    // Taken out before the call, so a callback that comes back to this handle finds it empty and
    // does not run twice.
    auto dispose = std::move(m_Dispose);
    m_Dispose = nullptr;
    if (dispose) dispose();
}

void Subscription::AddTo(Component& component) {
    // Shared, so the component's callback can end it while whoever else holds it may not.
    auto held = std::make_shared<Subscription>(std::move(*this));
    component.AddDestroyCallback([held] { held->Dispose(); });
}

void Subscription::AddTo(CompositeSubscription& composite) {
    composite.Add(std::move(*this));
}

void CompositeSubscription::Add(Subscription subscription) {
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Disposed) {
            m_Items.push_back(std::move(subscription));
            return;
        }
    }
    // Reached when the composite was already disposed, with the mutex released, so the callback
    // may use the composite.
    subscription.Dispose();
}

void CompositeSubscription::Dispose() {
    std::vector<Subscription> items;
    {
        std::lock_guard lock(m_Mutex);
        m_Disposed = true;
        items.swap(m_Items);
    }
    // Outside the lock: a disposal may add to or dispose this composite again.
    for (auto& item : items) item.Dispose();
}

void CompositeSubscription::Clear() {
    std::vector<Subscription> items;
    {
        std::lock_guard lock(m_Mutex);
        items.swap(m_Items);
    }
    for (auto& item : items) item.Dispose();
}

std::size_t CompositeSubscription::Count() const {
    std::lock_guard lock(m_Mutex);
    return m_Items.size();
}

bool CompositeSubscription::IsDisposed() const {
    std::lock_guard lock(m_Mutex);
    return m_Disposed;
}

}  // namespace engine
