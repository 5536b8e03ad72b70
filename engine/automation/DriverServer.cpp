// The JSON-lines transports of the automation driver: a pair of file descriptors (standard
// input and output) and a loopback TCP socket that serves any number of clients at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Application.h"
#include "engine/json/Json.h"

namespace engine {
namespace {

// A request is a few hundred bytes; a line past this is refused without being kept.
constexpr size_t kMaxLineBytes = 1 << 20;

bool WriteAll(int fd, const std::string& text, bool socket) {
    size_t written = 0;
    while (written < text.size()) {
        // MSG_NOSIGNAL: a client that went away is an error here, never a SIGPIPE.
        ssize_t n = socket ? ::send(fd, text.data() + written, text.size() - written, MSG_NOSIGNAL)
                           : ::write(fd, text.data() + written, text.size() - written);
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

// One client's stream of lines: what has arrived of its next line, or that the rest of an
// over-long line is being skipped.
struct AutomationDriver::LineStream {
    int inputFd;
    int outputFd;
    bool socket;
    std::string pending;
    bool skipping = false;

    // Takes `n` more bytes (0: the input ended) and answers every complete line. False when
    // the stream is done: its input ended, its reader went away, or "quit" was asked.
    bool Take(AutomationDriver& driver, const char* data, size_t n) {
        bool ended = n == 0;
        pending.append(data, n);
        size_t newline;
        while (!driver.m_Quit && (newline = pending.find('\n')) != std::string::npos) {
            std::string answer;
            if (skipping) {
                skipping = false;
            } else {
                answer = driver.HandleLine(std::string_view(pending).substr(0, newline));
            }
            pending.erase(0, newline + 1);
            if (!answer.empty() && !WriteAll(outputFd, answer + "\n", socket)) return false;
        }
        if (!skipping && pending.size() > kMaxLineBytes) {
            // Answered once, then skipped up to its line feed.
            pending.clear();
            skipping = true;
            std::string answer = DumpCompact(Json{{"id", nullptr},
                                                  {"ok", false},
                                                  {"error", "the line is longer than " + std::to_string(kMaxLineBytes) +
                                                                " bytes; it is skipped up to its line feed"}});
            if (!WriteAll(outputFd, answer + "\n", socket)) return false;
        } else if (skipping) {
            pending.clear();
        }
        if (driver.m_Quit) return false;
        if (ended) {
            // A last request without a line feed still gets its answer.
            if (!skipping && !pending.empty()) {
                std::string answer = driver.HandleLine(pending);
                if (!answer.empty()) WriteAll(outputFd, answer + "\n", socket);
            }
            return false;
        }
        return true;
    }
};

void AutomationDriver::ServeLines(int inputFd, int outputFd, bool runWhileIdle) {
    LineStream stream{inputFd, outputFd, false, {}, false};
    char chunk[4096];
    while (!m_Quit) {
        if (runWhileIdle && !Readable(inputFd)) {
            if (m_App.IsQuitRequested()) break;
            m_App.RunFrames(1);
            continue;
        }
        ssize_t n = ::read(inputFd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (!stream.Take(*this, chunk, n > 0 ? static_cast<size_t>(n) : 0)) return;
    }
}

void AutomationDriver::ServeLoopback(int port, bool runWhileIdle, const std::function<void(int)>& onListening) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) throw std::runtime_error(std::string("automation socket: ") + std::strerror(errno));
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from other hosts
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 16) != 0) {
        std::string reason = std::strerror(errno);
        ::close(listener);
        throw std::runtime_error("automation socket on 127.0.0.1:" + std::to_string(port) + ": " + reason);
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    if (onListening) onListening(ntohs(address.sin_port));

    // Every client is read as its bytes arrive, so one that connects and sends nothing, or
    // stops in the middle of a line, holds up no other. Requests still run one at a time.
    std::vector<LineStream> clients;
    std::vector<pollfd> watched;
    char chunk[4096];
    while (!m_Quit && !m_App.IsQuitRequested()) {
        watched.assign(1, pollfd{listener, POLLIN, 0});
        for (const auto& client : clients) watched.push_back(pollfd{client.inputFd, POLLIN, 0});
        int ready = ::poll(watched.data(), watched.size(), runWhileIdle ? 0 : -1);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) {
            if (runWhileIdle) m_App.RunFrames(1);
            continue;
        }
        for (size_t i = 1; i < watched.size() && !m_Quit; ++i) {
            if (watched[i].revents == 0) continue;
            LineStream& client = clients[i - 1];
            ssize_t n = ::recv(client.inputFd, chunk, sizeof chunk, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (!client.Take(*this, chunk, n > 0 ? static_cast<size_t>(n) : 0)) {
                ::close(client.inputFd);
                client.inputFd = -1;
            }
        }
        std::erase_if(clients, [](const LineStream& client) { return client.inputFd < 0; });
        if (watched[0].revents != 0) {
            int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                // A client that stops reading its answers is dropped rather than left to
                // block the driver.
                timeval timeout{5, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
                clients.push_back(LineStream{connection, connection, true, {}, false});
            }
        }
    }
    for (auto& client : clients) ::close(client.inputFd);
    ::close(listener);
}

}  // namespace engine
