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

int Usage() {
    std::cerr << "usage: orchard-devserver --init DIR\n"
                 "       orchard-devserver --config FILE\n";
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
    if (argc != 3) return Usage();
    try {
        if (std::strcmp(argv[1], "--init") == 0) {
            auto config = devserver::InitDeployment(argv[2]);
            std::cout << "wrote " << argv[2] << "/devserver.json and " << argv[2] << "/client-settings.json for "
                      << devserver::BaseUrl(config, config.port) << std::endl;
            return 0;
        }
        if (std::strcmp(argv[1], "--config") == 0) return Serve(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "orchard-devserver: " << e.what() << std::endl;
        return 1;
    }
    return Usage();
}
