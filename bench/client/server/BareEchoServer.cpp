#include "bench/client/server/BareEchoServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace bench {

BareEchoServer::BareEchoServer() : m_Server(std::make_unique<httplib::Server>()) {
    // As the envelope test server does: small replies would otherwise wait on delayed
    // acknowledgements, and the baseline must not be slower than what it is compared with.
    m_Server->set_tcp_nodelay(true);
    // Connections kept for as many requests as the envelope test server keeps them.
    m_Server->set_keep_alive_max_count(1000);
    m_Server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "application/json");
    });
    m_Port = m_Server->bind_to_any_port("127.0.0.1");
    if (m_Port <= 0) throw std::runtime_error("bare echo server: cannot bind to loopback");
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    // stop() does nothing until the accept loop runs: wait for it, or the destructor of a
    // server torn down at once would join forever.
    for (int i = 0; i < 5000 && !m_Server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

BareEchoServer::~BareEchoServer() {
    m_Server->stop();
    if (m_Thread.joinable()) m_Thread.join();
}

std::string BareEchoServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + "/echo";
}

}  // namespace bench
