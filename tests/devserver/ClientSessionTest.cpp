// The client's ServerManager against the reference server on loopback: the real envelope in
// both directions, the real rules and the real database.
#include <gtest/gtest.h>

#include <thread>

#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "client/framework/Utility.h"
#include "devserver/GameServer.h"
#include "devserver/ServerClock.h"
#include "tests/client/ClientTestEnvironment.h"

namespace {

class DevServerClientSession : public ::testing::Test {
protected:
    DevServerClientSession() {
        m_Dir = std::filesystem::temp_directory_path() / ("devserver-client-" + devserver::RandomKey());
        std::filesystem::create_directories(m_Dir);
        m_Config = devserver::FreshServerConfig();
        m_Config.port = 0;
        m_Config.databasePath = (m_Dir / "db.sqlite").string();
        m_Config.threads = 4;
        m_Server = std::make_unique<devserver::GameServer>(m_Config);
        m_Server->SetLogSink([](const std::string&) {});
        m_Server->Bind();
        m_Serving = std::thread([this] { m_Server->Serve(); });

        GameConsts consts;
        consts.SERVER_URL = m_Server->BaseUrl();
        consts.SERVER_TIME_URL = m_Server->BaseUrl() + "/v1/now";
        consts.SIGN_KEY = m_Config.signKey;
        consts.AES_KEY = m_Config.aesKey;
        GameConsts::Install(consts);
    }

    ~DevServerClientSession() override {
        m_Env.reset();  // the client's kept-alive connections close before the server stops
        m_Server->Stop();
        m_Serving.join();
        m_Server.reset();
        std::filesystem::remove_all(m_Dir);
    }

    template <class T>
    T Run(engine::Task<T> task) {
        EXPECT_TRUE(m_Env->Await(task)) << "task did not complete";
        return task.Result();
    }

    engine::Json Admin(const std::string& path, const std::string& body) {
        auto reply = m_Server->HandleAdmin("/dev/admin" + path, body, "127.0.0.1", m_Config.adminToken);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return engine::ParseJson(reply.body);
    }

    std::filesystem::path m_Dir;
    devserver::ServerConfig m_Config;
    std::unique_ptr<devserver::GameServer> m_Server;
    std::thread m_Serving;
    std::unique_ptr<client_test::ClientTestEnvironment> m_Env = std::make_unique<client_test::ClientTestEnvironment>();
};

TEST_F(DevServerClientSession, LogsInReadsProfileAndPastureFeedsAndSubmitsAReward) {
    m_Server->Clock().SetNow(devserver::ServerClock::DayStart(devserver::ServerClock::DayOf(1790000000)) + 12 * 3600);
    ASSERT_TRUE(Run(ServerManager::Initialize()));
    EXPECT_EQ(ServerManager::ServerTime()->NowStamp(), m_Server->Clock().Now());

    ASSERT_TRUE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(ServerManager::Token().size(), 32u);
    auto info = Run(ServerManager::GetUserInfo());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->grass, 300);
    EXPECT_EQ(info->account_type, 1);
    EXPECT_EQ(PlayerData::Instance()->InviteCode.Value(), info->invite_code);

    auto pasture = Run(ServerManager::TreeInfoPost());
    ASSERT_TRUE(pasture.has_value());
    EXPECT_EQ(pasture->cow_list.size(), 5u);
    EXPECT_EQ(pasture->total_feed_count, 0);

    auto fed = Run(ServerManager::WaterTreePost(20));
    ASSERT_EQ(fed.code, 0) << fed.message;
    ASSERT_TRUE(fed.data.has_value());
    EXPECT_EQ(fed.data->grass, 280);
    EXPECT_EQ(fed.data->pasture_info.total_grass_value, 20);
    EXPECT_EQ(fed.data->pasture_info.today_feed_count, 1);

    auto reward = Run(ServerManager::RewardSubmitPost(3, 150, 1));
    ASSERT_TRUE(reward.has_value());
    EXPECT_EQ(reward->grass, 430);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 430);
    EXPECT_FLOAT_EQ(PlayerData::Instance()->Cash.Value(), 0.0f);

    auto refused = Run(ServerManager::WaterTreePost(5000));
    EXPECT_EQ(refused.code, 2001) << "the client receives the server's refusal code";

    auto state = Admin("/user/set", R"({"device_id":")" + Utility::GetDeviceId() + R"(","fields":{}})");
    EXPECT_EQ(state["grass"], 430);
    EXPECT_EQ(state["total_feed_count"], 1);
}

}  // namespace
