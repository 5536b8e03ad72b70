// Subscriptions: a move-only handle that ends its subscription when disposed or destroyed,
// a composite that ends many together, and AddTo() to end one with a component's life.
// Disposing is thread-safe and idempotent.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Component;
class CompositeSubscription;

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> dispose) : m_Dispose(std::move(dispose)) {}
    Subscription(Subscription&& other) noexcept : m_Dispose(std::move(other.m_Dispose)) { other.m_Dispose = nullptr; }
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose();
    bool IsActive() const { return static_cast<bool>(m_Dispose); }

    // Hands the subscription over: it ends when `component` is destroyed (at once if it is).
    void AddTo(Component& component);
    void AddTo(Component* component) { AddTo(*component); }
    void AddTo(CompositeSubscription& composite);

private:
    std::function<void()> m_Dispose;
};

class CompositeSubscription {
public:
    CompositeSubscription() = default;
    CompositeSubscription(const CompositeSubscription&) = delete;
    CompositeSubscription& operator=(const CompositeSubscription&) = delete;
    ~CompositeSubscription() { Dispose(); }

    // After Dispose(), an added subscription ends at once.
    void Add(Subscription subscription);
    void Dispose();
    // Ends the subscriptions held now; later ones are kept.
    void Clear();
    std::size_t Count() const;
    bool IsDisposed() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<Subscription> m_Items;
    bool m_Disposed = false;
};

}  // namespace engine
