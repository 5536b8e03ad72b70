// Offscreen pictures of the home screen against committed references: a new player, a player
// with three cows and a fruiting tree, and the kettle in the middle of its pour.
// ORCHARD_UPDATE_REFERENCES=1 rewrites the references instead of comparing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/client/game/home/HomeFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace startup_test {
namespace {

// The drops' amounts and slots are drawn; a fixed seed makes the pictures repeat.
constexpr unsigned kDrawSeed = 22;

class HomeScreens : public HomeFixture {
protected:
    HomeScreens() { drawSeed = kDrawSeed; }

    void ExpectMatchesReference(const std::string& name) {
        engine::test::ExpectMatchesReference(
            std::filesystem::path(ORCHARD_SOURCE_DIR) / "tests/client/game/home/references" / (name + ".png"),
            [&](const std::string& path) {
                Ok({{"cmd", "screenshot"}, {"file", path}});
            });
    }
};

TEST_F(HomeScreens, ANewPlayersHomeLooksAsCommitted) {
    EnterHome(ClientMode::Offscreen);
    // Past the page's own start and the first answers; the cows and the tree stand still
    // enough at a fixed frame for the comparison.
    Frames(30);
    ExpectMatchesReference("home_new_player");
}

TEST_F(HomeScreens, ANewPlayersHomeOnATallerPhoneShowsTheSamePasture) {
    // 9:19.5, as most phones now are: the canvas grows taller and the world grows with it.
    EnterHome(ClientMode::Offscreen, 720, 1560);
    Frames(30);
    ExpectMatchesReference("home_new_player_tall");
}

TEST_F(HomeScreens, AFruitingTreeWithThreeCowsLooksAsCommitted) {
    EnterHome();
    SetPlayer({{"cow_count", 2}, {"total_feed_count", 40}, {"total_grass_value", 1200}, {"milk", 12}});
    LocalStorage::SetTreeStatus(2);
    LocalStorage::ScbLocalWaterItemCount().SetValue(0);  // every drop collected
    Restart(ClientMode::Offscreen);
    Advance(3.0);  // past the fruit's toast
    ExpectMatchesReference("home_fruiting_three_cows");
}

TEST_F(HomeScreens, TheKettleInTheMiddleOfItsPourLooksAsCommitted) {
    EnterHome();
    SetPlayer({{"total_feed_count", 8}, {"total_grass_value", 700}, {"grass", 900}});
    Restart(ClientMode::Offscreen);
    Click(Common("watering"));
    // Up over the tree, tilted and pouring: 1.5 s into the pour.
    Frames(90);
    ExpectMatchesReference("home_mid_pour");
}

}  // namespace
}  // namespace startup_test
