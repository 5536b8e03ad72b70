// The server's configuration file (JSON) and the --init step that writes a fresh one with
// random keys, together with the matching deployment settings file of the client.
// Plain values; no threading contract.
#pragma once

#include <stdexcept>
#include <string>

namespace devserver {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerConfig {
    std::string listenAddress = "127.0.0.1";
    int port = 0;              // 0: any free port, printed at start
    std::string databasePath;  // relative paths are taken from the file's folder
    std::string signKey;
    std::string aesKey;
    std::string pathPrefix = "/dev";
    int timestampWindowSeconds = 300;
    std::string tlsCertFile;  // both set: HTTPS
    std::string tlsKeyFile;
    std::string adminToken;
    int threads = 8;        // database connections: requests that run at once
    int connections = 256;  // connections served at once, each on its own thread while open
    int neighbours = 0;     // neighbour players on the leaderboard every day (--init: 12)
};

// Reads and checks a configuration file: keys of 32 lower-case letters or digits, a prefix
// that starts with "/" and does not end with one, a port in 0..65535. Throws ConfigError.
ServerConfig LoadServerConfig(const std::string& path);

// A fresh configuration with random keys and admin token and a port that is free now.
ServerConfig FreshServerConfig();

// Writes DIR/devserver.json and DIR/client-settings.json, both readable only by their owner
// because they hold the keys. Returns the configuration written. Throws ConfigError.
ServerConfig InitDeployment(const std::string& dir);

// Moves the deployment in DIR to a port that is free now: rewrites the port of
// DIR/devserver.json and the URLs of DIR/client-settings.json, keeping the keys, the admin
// token and the database. Returns the configuration as it now reads. Throws ConfigError.
ServerConfig MoveToFreePort(const std::string& dir);

// 32 characters from a-z and 0-9, the form of both request keys.
std::string RandomKey();

std::string BaseUrl(const ServerConfig& config, int port);

}  // namespace devserver
