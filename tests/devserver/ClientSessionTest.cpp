// The client's ServerManager against the reference server on loopback: the real envelope in
// both directions, the real rules and the real database.
#include <gtest/gtest.h>

#include <cstdlib>

#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "devserver/GameServer.h"
#include "devserver/ServerClock.h"
#include "tests/client/ClientTestEnvironment.h"
#include "tests/support/LoopbackDevServer.h"

namespace {

// Runs the real client code against a server inside the test process. The constants installed here
// are what lead the client to it.
class DevServerClientSession : public ::testing::Test {
protected:
    DevServerClientSession() {
        // The members below are built before this body runs, so the server already has its address
        // and the client's environment exists.
        GameConsts consts;
        consts.SERVER_URL = m_DevServer.BaseUrl();
        consts.SERVER_TIME_URL = m_DevServer.BaseUrl() + "/v1/now";
        // Both keys come from the server's own settings, so the two sides seal and open messages
        // with the same ones.
        consts.SIGN_KEY = m_DevServer.Config().signKey;
        consts.AES_KEY = m_DevServer.Config().aesKey;
        GameConsts::Install(consts);
    }

    // Waits until the task ends and returns its result. The check is an EXPECT because ASSERT
    // returns without a value, which a function returning T cannot do.
    template <class T>
    T Run(engine::Task<T> task) {
        EXPECT_TRUE(m_Env->Await(task)) << "task did not complete";
        return task.Result();
    }

    devserver::GameServer& Server() { return m_DevServer.Server(); }
    engine::Json Admin(const std::string& path, const std::string& body) { return m_DevServer.Admin(path, body); }

    // Declared before the client, so that the client's kept-alive connections close before
    // the server stops.
    devserver::test::LoopbackDevServer m_DevServer{"devserver-client-"};
    std::unique_ptr<client_test::ClientTestEnvironment> m_Env = std::make_unique<client_test::ClientTestEnvironment>();
};

TEST_F(DevServerClientSession, LogsInReadsProfileAndPastureFeedsAndSubmitsAReward) {
    // Noon of the day that holds this stamp, so the day cannot turn during the test. It is set
    // before Initialize, which the clock comparison follows.
    Server().Clock().SetNow(devserver::ServerClock::DayStart(devserver::ServerClock::DayOf(1790000000)) + 12 * 3600);
    ASSERT_TRUE(Run(ServerManager::Initialize()));
    // The server's clock goes on with the wall clock while the client's waits for the test's
    // frames, so the two may straddle a second.
    EXPECT_LE(std::llabs(ServerManager::ServerTime()->NowStamp() - Server().Clock().Now()), 1);

    ASSERT_TRUE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(ServerManager::Token().size(), 32u);
    auto info = Run(ServerManager::GetUserInfo());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->grass, 300);
    EXPECT_EQ(info->account_type, 1);
    // Reading the profile also fills PlayerData, not just the returned value.
    EXPECT_EQ(PlayerData::Instance()->InviteCode.Value(), info->invite_code);

    auto pasture = Run(ServerManager::TreeInfoPost());
    ASSERT_TRUE(pasture.has_value());
    EXPECT_EQ(pasture->cow_list.size(), 5u);
    EXPECT_EQ(pasture->total_feed_count, 0);

    auto fed = Run(ServerManager::WaterTreePost(20));
    ASSERT_EQ(fed.code, 0) << fed.message;
    ASSERT_TRUE(fed.data.has_value());
    // 300 - 20 = 280, and the submitted reward below brings it to 280 + 150 = 430.
    EXPECT_EQ(fed.data->grass, 280);
    EXPECT_EQ(fed.data->pasture_info.total_grass_value, 20);
    EXPECT_EQ(fed.data->pasture_info.today_feed_count, 1);

    auto reward = Run(ServerManager::RewardSubmitPost(3, 150, 1));
    ASSERT_TRUE(reward.has_value());
    EXPECT_EQ(reward->grass, 430);
    // The client's stored count follows the balance in the reply, while cash stays at 0 because
    // the reward was grass.
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 430);
    EXPECT_FLOAT_EQ(PlayerData::Instance()->Cash.Value(), 0.0f);

    // 5000 is more than the 430 held, so the server refuses.
    auto refused = Run(ServerManager::WaterTreePost(5000));
    EXPECT_EQ(refused.code, 2001) << "the client receives the server's refusal code";

    // With no fields to set, the call changes nothing and just returns the stored account. It
    // shows that the refused feeding took no grass and was not counted.
    auto state = Admin("/user/set", R"({"device_id":")" + Utility::GetDeviceId() + R"(","fields":{}})");
    EXPECT_EQ(state["grass"], 430);
    EXPECT_EQ(state["total_feed_count"], 1);
}

}  // namespace
