// The JSON-lines transports of the automation driver: a pair of file descriptors (standard
// input and output) and a loopback TCP socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Application.h"

namespace engine {
namespace {

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

}  // namespace

void AutomationDriver::ServeLines(int inputFd, int outputFd, bool runWhileIdle) {
    std::string pending;
    char chunk[4096];
    while (!m_Quit) {
        if (runWhileIdle && !Readable(inputFd)) {
            if (m_App.IsQuitRequested()) break;
            m_App.RunFrames(1);
            continue;
        }
        ssize_t n = ::read(inputFd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        bool ended = n <= 0;
        if (!ended) pending.append(chunk, static_cast<size_t>(n));
        size_t newline;
        while (!m_Quit && (newline = pending.find('\n')) != std::string::npos) {
            std::string answer = HandleLine(std::string_view(pending).substr(0, newline));
            pending.erase(0, newline + 1);
            if (!answer.empty() && !WriteAll(outputFd, answer + "\n")) return;
        }
        if (ended) {
            // A last request without a line feed still gets its answer.
            if (!m_Quit && !pending.empty()) {
                std::string answer = HandleLine(pending);
                if (!answer.empty()) WriteAll(outputFd, answer + "\n");
            }
            return;
        }
    }
}

void AutomationDriver::ServeLoopback(int port, bool runWhileIdle, const std::function<void(int)>& onListening) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) throw std::runtime_error(std::string("automation socket: ") + std::strerror(errno));
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from other hosts
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0) {
        std::string reason = std::strerror(errno);
        ::close(listener);
        throw std::runtime_error("automation socket on 127.0.0.1:" + std::to_string(port) + ": " + reason);
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    if (onListening) onListening(ntohs(address.sin_port));
    while (!m_Quit && !m_App.IsQuitRequested()) {
        if (runWhileIdle && !Readable(listener)) {
            m_App.RunFrames(1);
            continue;
        }
        int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) {
            if (errno == EINTR) continue;
            break;
        }
        ServeLines(connection, connection, runWhileIdle);
        ::close(connection);
    }
    ::close(listener);
}

}  // namespace engine
