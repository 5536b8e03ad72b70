// The thread that runs every HTTP transfer of one client on libcurl's multi interface.
// Start() is thread-safe and never blocks on the network; each transfer's completion callback
// runs on the transfer thread, exactly once, also when the thread is stopped before the reply.
// Destroying the object stops the thread and completes what is still in flight. libcurl is
// loaded by the thread when Prepare() or the first Start() asks for it, not when it is made.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"

namespace engine {

struct TransferOptions {
    // PEM bundle of trusted roots for private deployments; empty uses the system's store.
    std::string caFile;
    // Connections open at once to one host; further requests queue for a free one.
    long maxConnectionsPerHost = 6;
};

class TransferThread {
public:
    using Completion = std::function<void(HttpResponse)>;

    explicit TransferThread(TransferOptions options = {});
    ~TransferThread();
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    // Begins loading libcurl on the transfer thread and returns at once, so that a later
    // first request does not wait for the load.
    void Prepare();

    // Queues the request, first waiting for libcurl if it is not loaded yet. A request that
    // cannot be sent (a line break in a header, a bad method) throws std::invalid_argument
    // here, before anything is queued; a libcurl that cannot be loaded throws
    // SharedLibraryError, every time a request is started.
    void Start(HttpRequest request, Completion onDone);

    // Transfers queued or running; for diagnostics and tests.
    std::size_t InFlight() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

}  // namespace engine
