#include "devserver/ReplayGuard.h"

#include <cstring>
#include <limits>

#include "engine/crypto/Md5.h"

namespace devserver {

ReplayGuard::ReplayGuard(int64_t windowSeconds) : m_WindowSeconds(windowSeconds) {}

size_t ReplayGuard::DigestHash::operator()(const Digest& d) const {
    // The digest is already uniform: any eight of its bytes make a good hash.
    uint64_t h;
    std::memcpy(&h, d.data(), sizeof h);
    return static_cast<size_t>(h);
}

void ReplayGuard::Forget(int64_t now) {
    while (!m_Expiries.empty() && m_Expiries.top().first < now) {
        auto it = m_Seen.find(m_Expiries.top().second);
        if (it != m_Seen.end() && it->second == m_Expiries.top().first) m_Seen.erase(it);
        m_Expiries.pop();
    }
}

bool ReplayGuard::FirstSight(std::string_view cipherBytes, int64_t t, int64_t now) {
    // MD5 is enough here: the bytes are signed through their plaintext, so a forger cannot
    // choose them, and two honest requests colliding is out of reach.
    std::string raw = engine::Md5Digest(cipherBytes);
    Digest digest;
    std::memcpy(digest.data(), raw.data(), digest.size());
    // The request stays acceptable until its `t` is more than the window behind the clock.
    int64_t until = t > std::numeric_limits<int64_t>::max() - m_WindowSeconds ? std::numeric_limits<int64_t>::max()
                                                                              : t + m_WindowSeconds;
    std::lock_guard lock(m_Mutex);
    Forget(now);
    auto [it, inserted] = m_Seen.try_emplace(digest, until);
    if (!inserted) return false;
    m_Expiries.emplace(until, digest);
    return true;
}

size_t ReplayGuard::Remembered() const {
    std::lock_guard lock(m_Mutex);
    return m_Seen.size();
}

}  // namespace devserver
