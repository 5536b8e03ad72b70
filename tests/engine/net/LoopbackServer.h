// An HTTP (or HTTPS) server on 127.0.0.1 with an ephemeral port for the HTTP client's tests,
// run on its own threads for the life of the object.
#pragma once

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine::test {

class LoopbackServer {
public:
    // Plain HTTP when certFile is empty.
    explicit LoopbackServer(const std::string& certFile = {}, const std::string& keyFile = {}) {
        if (certFile.empty()) {
            m_Server = std::make_unique<httplib::Server>();
        } else {
            m_Server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
        }
        // Enough workers that a hundred parallel connections are all served at once instead
        // of queueing behind idle keep-alive connections.
        m_Server->new_task_queue = [] { return new httplib::ThreadPool(128); };
        m_Server->set_payload_max_length(16 << 20);
        m_Scheme = certFile.empty() ? "http" : "https";
    }

    ~LoopbackServer() {
        ReleaseSlowReplies();
        m_Server->stop();
        if (m_Thread.joinable()) m_Thread.join();
    }

    httplib::Server& Routes() { return *m_Server; }

    void Start() {
        m_Port = m_Server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_Port, 0) << "the loopback test server could not bind a port";
        m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
        // The socket already listens, so early connections queue; this only waits for the
        // accept loop, and gives up after a second rather than hang a test.
        for (int i = 0; i < 1000 && !m_Server->is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string Url(const std::string& path) const {
        return m_Scheme + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }

    // Holds a handler until `seconds` pass or the server is torn down, whichever is first,
    // so a slow reply never delays the end of a test.
    void SlowDown(double seconds) {
        std::unique_lock lock(m_SlowMutex);
        m_SlowWake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Released; });
    }

    void ReleaseSlowReplies() {
        {
            std::lock_guard lock(m_SlowMutex);
            m_Released = true;
        }
        m_SlowWake.notify_all();
    }

private:
    std::unique_ptr<httplib::Server> m_Server;
    std::string m_Scheme;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_SlowMutex;
    std::condition_variable m_SlowWake;
    bool m_Released = false;
};

}  // namespace engine::test
