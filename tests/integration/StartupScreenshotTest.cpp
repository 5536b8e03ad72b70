// Offscreen pictures of the loading page and the privacy popup against committed references.
// ORCHARD_UPDATE_REFERENCES=1 rewrites the references instead of comparing.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/startup/UILoading.h"
#include "engine/core/SceneManager.h"
#include "tests/integration/StartupFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace startup_test {
namespace {

class StartupScreens : public StartupFixture {
protected:
    // Writes the last frame and compares it with the reference of that name.
    void ExpectMatchesReference(const std::string& name) {
        engine::test::ExpectMatchesReference(
            std::filesystem::path(ORCHARD_SOURCE_DIR) / "tests/integration/references" / (name + ".png"),
            [&](const std::string& path) {
                Ok({{"cmd", "screenshot"}, {"file", path}});
            });
    }

    UILoading* Loading() { return App().Scenes().FindFirstObjectOfType<UILoading>(); }
};

TEST_F(StartupScreens, LoadingPageAndPrivacyPopupLookAsCommitted) {
    StartClient(ClientMode::Offscreen);
    m_Host->Boot();
    ASSERT_TRUE(StepUntil([&] { return Loading() != nullptr; }));
    // Before the consent is asked: the page alone, its bar at 0%.
    Ok({{"cmd", "frames"}, {"n", 2}});
    ExpectMatchesReference("loading_page");

    ASSERT_TRUE(StepUntil([&] { return Exists("//UIPrivacyPopup/panel/agreeButton"); }));
    Ok({{"cmd", "frames"}, {"n", 10}});
    ExpectMatchesReference("privacy_popup");
}

}  // namespace
}  // namespace startup_test
