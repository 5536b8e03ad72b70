#include "devserver/ServerConfig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <variant>

#include "engine/crypto/SecureRandom.h"
#include "engine/json/Json.h"

namespace devserver {

namespace {

bool IsKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw ConfigError(std::string("socket: ") + std::strerror(errno));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw ConfigError(std::string("cannot find a free port: ") + std::strerror(errno));
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

void WritePrivateFile(const std::filesystem::path& path, const std::string& text) {
    // Not through a symbolic link: the file holds the keys, and a link planted at its name
    // would have them written, and its target made owner-only, somewhere else.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw ConfigError("cannot write " + path.string() + ": " + std::strerror(errno));
    ::fchmod(fd, 0600);  // an existing file keeps its mode through O_CREAT
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            throw ConfigError("cannot write " + path.string() + ": " + std::strerror(errno));
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) throw ConfigError("cannot write " + path.string() + ": " + std::strerror(errno));
}

std::string Member(const engine::Json& json, const char* name, std::string fallback) {
    auto it = json.find(name);
    if (it == json.end()) return fallback;
    if (!it->is_string()) throw ConfigError(std::string("configuration member ") + name + " has the wrong type");
    return it->get<std::string>();
}

// A whole number only: the library's own conversion would read 80.5 as 80 and 4294967297
// as 1, and a mistyped port or window should stop the server, not change its meaning.
int Member(const engine::Json& json, const char* name, int fallback) {
    auto it = json.find(name);
    if (it == json.end()) return fallback;
    if (it->is_number_unsigned() && std::in_range<int>(it->get<std::uint64_t>())) {
        return static_cast<int>(it->get<std::uint64_t>());
    }
    if (it->is_number_integer() && !it->is_number_unsigned() && std::in_range<int>(it->get<std::int64_t>())) {
        return static_cast<int>(it->get<std::int64_t>());
    }
    throw ConfigError(std::string("configuration member ") + name + " must be a whole number that fits an int");
}

// The members of devserver.json, in the order --init writes them. Reading and writing both go
// through this table, so a file that --init wrote always reads back.
using ConfigMember = std::variant<std::string ServerConfig::*, int ServerConfig::*>;
struct ConfigField {
    const char* name;
    ConfigMember member;
};
const std::array<ConfigField, 13> kConfigFields{{
    {"listen_address", &ServerConfig::listenAddress},
    {"port", &ServerConfig::port},
    {"database", &ServerConfig::databasePath},
    {"SIGN_KEY", &ServerConfig::signKey},
    {"AES_KEY", &ServerConfig::aesKey},
    {"path_prefix", &ServerConfig::pathPrefix},
    {"timestamp_window_seconds", &ServerConfig::timestampWindowSeconds},
    {"tls_cert", &ServerConfig::tlsCertFile},
    {"tls_key", &ServerConfig::tlsKeyFile},
    {"admin_token", &ServerConfig::adminToken},
    {"threads", &ServerConfig::threads},
    {"connections", &ServerConfig::connections},
    {"neighbours", &ServerConfig::neighbours},
}};

constexpr const char* kDefaultDatabase = "devserver.sqlite";

}  // namespace

std::string RandomKey() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string key;
    for (int i = 0; i < 32; ++i) key += kAlphabet[engine::SecureRandomInt(0, 35)];
    return key;
}

ServerConfig LoadServerConfig(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ConfigError("cannot read configuration " + path);
    std::stringstream text;
    text << in.rdbuf();
    engine::Json json;
    try {
        json = engine::ParseJson(text.str());
    } catch (const engine::JsonParseError& e) {
        throw ConfigError("configuration " + path + " is not JSON: " + e.what());
    }
    if (!json.is_object()) throw ConfigError("configuration " + path + " is not a JSON object");

    // A member left out keeps its default; the keys and the admin token have none that passes.
    ServerConfig c;
    c.databasePath = kDefaultDatabase;
    for (const auto& field : kConfigFields) {
        std::visit([&](auto member) { c.*member = Member(json, field.name, c.*member); }, field.member);
    }

    if (!IsKey(c.signKey)) throw ConfigError("SIGN_KEY must be 32 lower-case letters or digits");
    if (!IsKey(c.aesKey)) throw ConfigError("AES_KEY must be 32 lower-case letters or digits");
    if (c.adminToken.size() < 16) throw ConfigError("admin_token must have at least 16 characters");
    if (c.port < 0 || c.port > 65535) throw ConfigError("port must be between 0 and 65535");
    if (c.pathPrefix.empty() || c.pathPrefix.front() != '/' || c.pathPrefix.back() == '/') {
        throw ConfigError("path_prefix must start with / and not end with one");
    }
    if (c.timestampWindowSeconds < 1) throw ConfigError("timestamp_window_seconds must be positive");
    if (c.threads < 1 || c.threads > 256) throw ConfigError("threads must be between 1 and 256");
    if (c.neighbours < 0 || c.neighbours > 1000) throw ConfigError("neighbours must be between 0 and 1000");
    if (c.connections < 1 || c.connections > 4096) throw ConfigError("connections must be between 1 and 4096");
    if (c.tlsCertFile.empty() != c.tlsKeyFile.empty()) throw ConfigError("tls_cert and tls_key go together");

    auto base = std::filesystem::path(path).parent_path();
    auto resolve = [&](std::string& file) {
        if (!file.empty() && std::filesystem::path(file).is_relative()) file = (base / file).string();
    };
    resolve(c.databasePath);
    resolve(c.tlsCertFile);
    resolve(c.tlsKeyFile);
    return c;
}

ServerConfig FreshServerConfig() {
    ServerConfig c;
    c.port = FreePort();
    c.databasePath = kDefaultDatabase;
    c.signKey = RandomKey();
    c.aesKey = RandomKey();
    c.adminToken = RandomKey();
    return c;
}

std::string BaseUrl(const ServerConfig& config, int port) {
    std::string host = config.listenAddress == "0.0.0.0" ? "127.0.0.1" : config.listenAddress;
    return (config.tlsCertFile.empty() ? "http://" : "https://") + host + ":" + std::to_string(port) +
           config.pathPrefix;
}

ServerConfig InitDeployment(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw ConfigError("cannot create " + dir + ": " + ec.message());
    ServerConfig c = FreshServerConfig();
    c.neighbours = 12;  // a played game shows a lived-in leaderboard

    engine::Json server = engine::Json::object();
    for (const auto& field : kConfigFields) {
        std::visit([&](auto member) { server[field.name] = c.*member; }, field.member);
    }
    WritePrivateFile(std::filesystem::path(dir) / "devserver.json", engine::DumpIndented(server) + "\n");

    std::string base = BaseUrl(c, c.port);
    engine::Json client = engine::Json::object();
    client["SERVER_URL"] = base;
    client["SERVER_TIME_URL"] = base + "/v1/now";
    client["SIGN_KEY"] = c.signKey;
    client["AES_KEY"] = c.aesKey;
    WritePrivateFile(std::filesystem::path(dir) / "client-settings.json", engine::DumpIndented(client) + "\n");
    return c;
}

ServerConfig MoveToFreePort(const std::string& dir) {
    auto folder = std::filesystem::path(dir);
    auto serverFile = folder / "devserver.json";
    ServerConfig c = LoadServerConfig(serverFile.string());
    // Rewritten from the file's own members, so that relative paths stay relative.
    std::ifstream in(serverFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::Json server = engine::ParseJson(text.str());
    c.port = FreePort();
    server["port"] = c.port;
    WritePrivateFile(serverFile, engine::DumpIndented(server) + "\n");

    std::string base = BaseUrl(c, c.port);
    engine::Json client = engine::Json::object();
    client["SERVER_URL"] = base;
    client["SERVER_TIME_URL"] = base + "/v1/now";
    client["SIGN_KEY"] = c.signKey;
    client["AES_KEY"] = c.aesKey;
    WritePrivateFile(folder / "client-settings.json", engine::DumpIndented(client) + "\n");
    return c;
}

}  // namespace devserver
