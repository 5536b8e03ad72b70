// Prepares the load of load.sh: logs a player in on a running server, gives it water through
// the admin interface, and prints COUNT sealed feed request bodies (valid for the server's
// timestamp window), one compact body a line, on standard output. Each is sealed under its
// own IV, as a client seals every request: the server refuses params it has already seen.
#include <httplib.h>

#include <cstdlib>
#include <iostream>

#include "devserver/Envelope.h"
#include "devserver/ServerConfig.h"
#include "engine/json/Json.h"

int main(int argc, char** argv) {
    long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (argc != 3 || count < 1 || count > 10'000'000) {
        std::cerr << "usage: devserver_seal_feed CONFIG COUNT (1 to 10000000)\n";
        return 2;
    }
    try {
        auto config = devserver::LoadServerConfig(argv[1]);
        devserver::EnvelopeKeys keys{config.signKey, config.aesKey};
        httplib::Client client(config.listenAddress, config.port);
        auto now = client.Get(config.pathPrefix + "/v1/now");
        if (!now) throw std::runtime_error("the server does not answer");
        int64_t t = engine::ParseJson(now->body)["CurrentTime"].get<int64_t>();

        engine::Json login = {{"device_id", "wrk-load"}, {"version", "1"}};
        auto reply = client.Post(config.pathPrefix + "/api/user/login", devserver::SealRequest(login, t, keys),
                                 "application/json");
        if (!reply || reply->status != 200) throw std::runtime_error("login failed");
        auto envelope = engine::ParseJson(reply->body);
        auto token =
            engine::ParseJson(devserver::DecryptText(envelope["data"].get<std::string>(), keys.aesKey))["token"];

        auto admin =
            client.Post(config.pathPrefix + "/admin/user/set", httplib::Headers{{"X-Admin-Token", config.adminToken}},
                        R"({"device_id":"wrk-load","fields":{"grass":2000000000}})", "application/json");
        if (!admin || admin->status != 200) throw std::runtime_error("admin call failed");

        engine::Json feed = {{"grass", 1}, {"version", "1"}, {"token", token}};
        for (long i = 0; i < count; ++i) {
            std::cout << engine::DumpCompact(engine::ParseJson(devserver::SealRequest(feed, t, keys))) << '\n';
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "devserver_seal_feed: " << e.what() << "\n";
        return 1;
    }
}
