// Offscreen pictures of the collect-phone page against committed references.
// ORCHARD_UPDATE_REFERENCES=1 rewrites the references instead of comparing.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/game/getphone/Content2.h"
#include "client/game/getphone/PhoneContentUI.h"
#include "tests/client/game/getphone/GetPhoneFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace getphone_test {
namespace {

class GetPhoneScreens : public GetPhoneFixture {
protected:
    GetPhoneScreens() { Start(ClientMode::Offscreen); }

    void ExpectMatchesReference(const std::string& name) {
        engine::test::ExpectMatchesReference(
            std::filesystem::path(ORCHARD_SOURCE_DIR) / "tests/client/game/getphone/references" / (name + ".png"),
            [&](const std::string& path) {
                Ok({{"cmd", "screenshot"}, {"file", path}});
            });
    }
};

TEST_F(GetPhoneScreens, AFreshPlayerAndOneHalfWayThroughAWalk) {
    OpenPage();
    ExpectMatchesReference("getphone_fresh");
    Ok({{"cmd", "click"}, {"path", std::string(kPage) + "closeButton"}});

    SetPlayer({{"phone_sign_in_days", 3}, {"phone_debris", 50}, {"red_packet_debris", 100}, {"phone_draw_count", 2}});
    OpenPage();
    ExpectMatchesReference("getphone_pieces");

    // Whatever the prize, the walk lights the slots in order from the first.
    Content2* lottery = Page()->contentUI->content2.get();
    Ok({{"cmd", "click"}, {"path", std::string(kLottery) + "rollBtn"}});
    ASSERT_TRUE(StepUntil([&] { return lottery->LitSlot() == 4; }));
    Ok({{"cmd", "frames"}, {"n", 1}});
    ExpectMatchesReference("getphone_walk");
}

}  // namespace
}  // namespace getphone_test
