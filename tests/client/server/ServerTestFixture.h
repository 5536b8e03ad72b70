// A client environment wired to an envelope test server on loopback, with the deployment
// settings pointing at it and the server clock synced.
#pragma once

#include <string>

#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "tests/client/ClientTestEnvironment.h"
#include "tests/client/server/EnvelopeTestServer.h"

namespace client_test {

inline constexpr const char* kSignKey = "k3y5a1tk3y5a1tk3y5a1tk3y5a1t0001";
inline constexpr const char* kAesKey = "a3skeya3skeya3skeya3skeya3skey01";

class ServerTestFixture : public ::testing::Test {
protected:
    ServerTestFixture() : server(kSignKey, kAesKey) { InstallConsts(); }

    void InstallConsts() {
        GameConsts consts;
        consts.SERVER_URL = server.BaseUrl();
        consts.SERVER_TIME_URL = server.TimeUrl();
        consts.SIGN_KEY = kSignKey;
        consts.AES_KEY = kAesKey;
        GameConsts::Install(consts);
    }

    // Syncs the server clock with the test server's time service.
    void Sync() { ASSERT_TRUE(Run(ServerManager::Initialize())); }

    template <class T>
    T Run(engine::Task<T> task) {
        EXPECT_TRUE(env.Await(task)) << "task did not complete";
        return task.Result();
    }

    template <class T>
    std::exception_ptr Failure(engine::Task<T> task) {
        EXPECT_TRUE(env.Await(task)) << "task did not complete";
        return task.Exception();
    }

    // The server outlives the client, so the client's kept-alive connections close first
    // and the server stops at once.
    envelope_test::EnvelopeTestServer server;
    ClientTestEnvironment env;
};

// A reply handler answering code 0 with `dataJson` encrypted.
inline auto Answer(std::string dataJson) {
    return [dataJson](const envelope_test::CapturedRequest&) {
        envelope_test::Reply reply;
        reply.dataJson = dataJson;
        return reply;
    };
}

}  // namespace client_test
