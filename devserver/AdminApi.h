// The administrative interface: move the server clock, roll the day over, read and set a
// player's fields and counters, seed lottery winners and leaderboard entries, issue WeChat
// authorisation codes and set shop stock. Plain JSON over POST, loopback and admin token
// only (checked by the server before a call reaches here). Each call runs in one transaction.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/json/Json.h"

namespace devserver {

class Database;
class ServerClock;

class AdminError : public std::runtime_error {
public:
    AdminError(int httpStatus, const std::string& message) : std::runtime_error(message), m_HttpStatus(httpStatus) {}
    int HttpStatus() const { return m_HttpStatus; }

private:
    int m_HttpStatus;
};

// Runs the admin call at `path`, relative to "{prefix}/admin" ("/clock"), and returns its
// reply. `avatarUrl` is the picture that issued WeChat codes show unless the call names one.
// Throws AdminError (404 for a path that names no call).
engine::Json RunAdminCall(const std::string& path, const engine::Json& body, Database& db, ServerClock& clock,
                          const std::string& avatarUrl);

}  // namespace devserver
