// Remembers the encrypted params of the requests accepted within the timestamp window, so that
// a captured request sent again is refused. Two real requests never share params, because
// every encryption draws a fresh IV; the same payload sent twice in one second is two requests.
// An entry is kept until its request's `t` leaves the window on the server clock, after which
// the timestamp check refuses that request anyway: the table holds one window of requests, a
// few dozen bytes each. Thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace devserver {

class ReplayGuard {
public:
    explicit ReplayGuard(int64_t windowSeconds);

    // True the first time these cipher bytes (IV and cipher text) are offered; false when the
    // same bytes were accepted before and their `t` is still inside the window of `now`.
    bool FirstSight(std::string_view cipherBytes, int64_t t, int64_t now);
    size_t Remembered() const;

private:
    using Digest = std::array<uint8_t, 16>;
    struct DigestHash {
        size_t operator()(const Digest& d) const;
    };
    using Expiry = std::pair<int64_t, Digest>;

    void Forget(int64_t now);

    int64_t m_WindowSeconds;
    mutable std::mutex m_Mutex;
    std::unordered_map<Digest, int64_t, DigestHash> m_Seen;  // digest -> last second it is needed
    std::priority_queue<Expiry, std::vector<Expiry>, std::greater<>> m_Expiries;
};

}  // namespace devserver
