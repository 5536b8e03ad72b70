// The collect-phone page against the reference server: the client booted to the game scene,
// the page opened by its path (as the home screen does), and the helpers that move the
// player to the next game day and read the page.
#pragma once

#include <string>

#include "client/framework/UIManager.h"
#include "client/game/getphone/GetPhoneView.h"
#include "tests/client/game/FeaturePageFixture.h"

namespace getphone_test {

inline constexpr const char* kPage = "//GetPhoneView/";
inline constexpr const char* kSign = "//GetPhoneView/contentUI/content1/";
inline constexpr const char* kLottery = "//GetPhoneView/contentUI/content2/";
inline constexpr const char* kPackets = "//GetPhoneView/contentUI/content3/";

class GetPhoneFixture : public startup_test::FeaturePageFixture {
protected:
    GetPhoneView* Page() { return GetPhoneView::FindOpen(); }

    void OpenPage() {
        UIManager::Require().OpenUIAsyncForget(GetPhoneView::kPagePath);
        ASSERT_TRUE(StepUntil([&] { return Page() && Page()->Loaded(); }));
        SettleRequests();  // the slots' pictures
    }

    void ClosePage() {
        Ok({{"cmd", "click"}, {"path", std::string(kPage) + "closeButton"}});
        Ok({{"cmd", "frames"}, {"n", 5}});
    }

    void SettleRequests() { FeaturePageFixture::SettleRequests(10); }
};

}  // namespace getphone_test
