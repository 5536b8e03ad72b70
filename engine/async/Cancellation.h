// Cancellation sources and tokens. A source cancels once, with a message; its tokens see it
// from any thread. Callbacks registered on a token run on the thread that cancels (at once
// if the token is already cancelled); the awaitables use them to end a wait on the main
// thread with an OperationCanceledError carrying the source's message.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

enum class TimeKind;

class OperationCanceledError : public std::runtime_error {
public:
    explicit OperationCanceledError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kDefaultCancelMessage = "The operation was canceled.";

namespace detail {
struct CancellationState;
}

// Removes its callback when disposed or destroyed. Move-only.
class [[nodiscard]] CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
        : m_State(std::move(state)), m_Id(id) {}
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }
    void Dispose();

private:
    std::weak_ptr<detail::CancellationState> m_State;
    std::uint64_t m_Id = 0;
};

class CancellationToken {
public:
    // A token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool CanBeCanceled() const { return m_State != nullptr; }
    bool IsCancellationRequested() const;
    // The message given to Cancel(); empty while not cancelled.
    std::string Message() const;
    void ThrowIfCancellationRequested() const;
    CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : m_State(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> m_State;
};

// Copies share one source. The source is not cancelled when its last copy goes.
class CancellationTokenSource {
public:
    CancellationTokenSource();

    // A source that is cancelled, with the same message, when any of `tokens` is.
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> tokens);

    CancellationToken Token() const { return CancellationToken(m_State); }
    bool IsCancellationRequested() const;
    // Only the first call has an effect; later ones keep the first message.
    void Cancel(std::string message = kDefaultCancelMessage);
    // Cancels after `seconds` of the given time; needs a running application. Real time by
    // default, because timeouts measure what the player waits for.
    void CancelAfter(double seconds, TimeKind kind, std::string message = kDefaultCancelMessage);
    void CancelAfter(double seconds, std::string message = kDefaultCancelMessage);

private:
    std::shared_ptr<detail::CancellationState> m_State;
};

}  // namespace engine
