// What a game route sees: the verified payload, the player's row (loaded in the request's
// transaction and saved when the route succeeds), the connection and the server clock.
// A route refuses by throwing BusinessError; the transaction then rolls back, so a refused
// request writes nothing. One RouteContext per request, on the request's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "devserver/Codes.h"
#include "devserver/UserStore.h"
#include "engine/json/Record.h"

namespace devserver {

class Database;

class BusinessError : public std::runtime_error {
public:
    BusinessError(int code, const std::string& message) : std::runtime_error(message), m_Code(code) {}
    int Code() const { return m_Code; }

private:
    int m_Code;
};

struct RouteContext {
    Database& db;
    const engine::Json& params;
    int64_t now = 0;
    int64_t today = 0;          // game day of `now`
    UserState* user = nullptr;  // null only on the login route
    std::string baseUrl;        // where the server is reached, for the URLs of its pictures
    int neighbours = 0;         // neighbour players who water every day (ServerConfig)

    // The URL of a picture the server serves (Pictures.h).
    std::string PictureUrl(const std::string& name) const { return baseUrl + "/static/pictures/" + name + ".png"; }

    UserState& User() { return *user; }

    // The payload read as a request record; a member of the wrong type is a parameter error
    // that names the member.
    template <class T>
    T Read() const {
        try {
            return engine::FromJson<T>(params);
        } catch (const engine::JsonDecodeError& e) {
            throw BusinessError(codes::kBadParameter, std::string("bad parameter: ") + e.what());
        }
    }
};

// Range checks for request members; the message names the member.
int64_t RequireRange(int64_t value, int64_t min, int64_t max, const char* member);
const std::string& RequireText(const std::string& value, size_t maxBytes, bool allowEmpty, const char* member);

using RouteHandler = std::function<engine::Json(RouteContext&)>;

struct Route {
    RouteHandler handler;
    bool needsToken = true;
};

// Paths relative to the prefix ("/api/pasture/feed"). Filled once before serving.
class RouteTable {
public:
    void Add(const std::string& path, RouteHandler handler, bool needsToken = true);
    const Route* Find(const std::string& path) const;
    const std::map<std::string, Route>& All() const { return m_Routes; }

private:
    std::map<std::string, Route> m_Routes;
};

// The game's routes, one function per area.
void AddAccountRoutes(RouteTable& table);
void AddPastureRoutes(RouteTable& table);
void AddActivityRoutes(RouteTable& table);  // collect-phone and clock-in
void AddLotteryRankRoutes(RouteTable& table);
void AddPartnerRoutes(RouteTable& table);
void AddShopRoutes(RouteTable& table);

inline RouteTable GameRoutes() {
    RouteTable table;
    AddAccountRoutes(table);
    AddPastureRoutes(table);
    AddActivityRoutes(table);
    AddLotteryRankRoutes(table);
    AddPartnerRoutes(table);
    AddShopRoutes(table);
    return table;
}

}  // namespace devserver
