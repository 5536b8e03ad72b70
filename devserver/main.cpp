// orchard-devserver: --init DIR writes a fresh configuration and the client's settings file;
// --config FILE serves until SIGTERM or SIGINT.
#include <pthread.h>
#include <signal.h>

#include <cstring>
#include <iostream>
#include <thread>

#include "devserver/Database.h"
#include "devserver/GameServer.h"
#include "devserver/ServerConfig.h"

namespace {

constexpr const char* kUsage =
    "usage: orchard-devserver --init DIR       write DIR/devserver.json and DIR/client-settings.json\n"
    "       orchard-devserver --config FILE    serve until SIGTERM or SIGINT\n"
    "       orchard-devserver --new-port DIR   move DIR's server to a port free now, keeping its keys\n"
    "The game rules and the configuration members are described in devserver/RULES.md.\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

int Serve(const std::string& configPath) {
    // Block the stop signals before any thread starts, so only the waiter below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::GameServer server(devserver::LoadServerConfig(configPath));
    server.Bind();
    std::cout << "listening on " << server.BaseUrl() << std::endl;

    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    server.Serve();
    // Serve also returns when the socket fails; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::cerr << "stopped" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) return Usage();
    try {
        if (std::strcmp(argv[1], "--init") == 0) {
            auto config = devserver::InitDeployment(argv[2]);
            std::cout << "wrote " << argv[2] << "/devserver.json and " << argv[2] << "/client-settings.json for "
                      << devserver::BaseUrl(config, config.port) << std::endl;
            return 0;
        }
        if (std::strcmp(argv[1], "--config") == 0) return Serve(argv[2]);
        if (std::strcmp(argv[1], "--new-port") == 0) {
            auto config = devserver::MoveToFreePort(argv[2]);
            std::cout << "moved " << argv[2] << " to " << devserver::BaseUrl(config, config.port) << std::endl;
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "orchard-devserver: " << e.what() << std::endl;
        return 1;
    }
    return Usage();
}
