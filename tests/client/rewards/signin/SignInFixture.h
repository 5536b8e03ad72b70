// The clock-in page against the reference server: the headless (or offscreen) client booted
// to the game scene, the page opened as the home screen opens it, and the helpers that move
// the player through days (the server clock to the next midnight, then the game started
// again, as a player who comes back the next day).
#pragma once

#include <string>

#include "client/framework/UIManager.h"
#include "client/rewards/signin/UISignInRedPack.h"
#include "client/server/ServerManager.h"
#include "devserver/ServerClock.h"
#include "tests/client/game/FeaturePageFixture.h"

namespace signin_test {

inline constexpr const char* kPanel = "//UISignInRedPack/panel/";
inline constexpr const char* kCurrent = "//UISignInRedPack/panel/signInRedPackItemCurrent/";
inline constexpr const char* kPrompt = "//UISignInRedPack/panel/withdrawPrompt/";
inline constexpr const char* kWheel = "//UISignInRedPack/lottery/wheel/";
inline constexpr const char* kRows = "//UISignInRedPack/panel/futureList/listContent/signInRedPackItem";

class SignInFixture : public startup_test::FeaturePageFixture {
protected:
    // Starts the client with the server clock at noon of today's game day, so that the tests'
    // clock moves and per-day counters never cross a midnight, whenever the suite runs.
    void StartAtNoon(ClientMode mode = ClientMode::Headless) {
        const long long today = devserver::ServerClock::DayOf(ServerNow());
        Admin("/clock", {{"now", devserver::ServerClock::DayStart(today) + 12 * 3600}});
        Start(mode);
    }

    // Moves the server clock and the client's game and real time forward together.
    void Advance(int seconds) {
        Admin("/clock", {{"advance", seconds}});
        Ok({{"cmd", "advance"}, {"seconds", seconds}});
        SyncClock();
    }

    // Feedings as the kettle sends them, one gram each.
    void Water(int times) {
        for (int i = 0; i < times; ++i) {
            auto reply = Await(ServerManager::WaterTreePost(1));
            ASSERT_EQ(reply.code, 0) << reply.message;
        }
    }

    UISignInRedPack* Page() { return UISignInRedPack::FindOpen(); }

    // Opens the page by its path and waits for its first answer.
    void OpenPage() {
        UIManager::Require().OpenUIAsyncForget(UISignInRedPack::kPagePath);
        ASSERT_TRUE(StepUntil([&] { return Page() && Page()->NeedWateringCount() > 0; }));
        Ok({{"cmd", "frames"}, {"n", 40}});  // the bars' fill
    }

    // Reloads the open page and waits until its answer is drawn.
    void Reload() {
        Page()->fullyUpdateList();
        SettleRequests();
    }

    // Steps until no request is on its way, then lets the bars fill.
    void SettleRequests() { FeaturePageFixture::SettleRequests(40); }

    long long ServerNow() { return Admin("/clock", engine::Json::object())["now"].get<long long>(); }
};

}  // namespace signin_test
