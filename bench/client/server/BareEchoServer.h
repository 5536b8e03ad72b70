// The baseline server for the request round trip: HTTP on loopback that answers every POST
// with its own body, and does nothing else (no envelope, no signature, no JSON).
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace bench {

class BareEchoServer {
public:
    BareEchoServer();
    ~BareEchoServer();
    BareEchoServer(const BareEchoServer&) = delete;
    BareEchoServer& operator=(const BareEchoServer&) = delete;

    // http://127.0.0.1:<port>/echo
    std::string Url() const;

private:
    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;
    int m_Port = 0;
};

}  // namespace bench
