// The screenshot comparison on small pictures made here: the tolerance at its edges, the
// failures it must report, and the refresh of a reference.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/ScreenshotCompare.h"
#include "tests/support/TempFolder.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;

constexpr int kWidth = 100;
constexpr int kHeight = 20;  // 2000 pixels: 10 differing pixels are the first too many
// Each channel is at least 0x40, so the tolerance of 32 can be taken off all four without a
// borrow, which gives 0xDF604020.
constexpr std::uint32_t kBase = 0xFF806040;

// Writes a kWidth x kHeight ARGB picture of kBase with the first `count` pixels replaced.
void WritePicture(const std::filesystem::path& path, int count = 0, std::uint32_t changed = kBase, int width = kWidth) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);  // no padding at this width
    // One index runs on across the row ends, which needs rows without padding: 101 pixels make 404
    // bytes, still a multiple of the four that SDL aligns rows to.
    for (int i = 0; i < width * kHeight; ++i) pixels[i] = i < count ? changed : kBase;
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

// Gives each test a reference picture of plain kBase in a folder of its own, and takes the update
// variable out of the environment while the test runs. A test that needs the variable sets and
// unsets it itself.
class ScreenshotCompare : public ::testing::Test {
protected:
    // A refresh run of the whole suite must not turn these comparisons into refreshes.
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may not outlive the
        // unsetenv below.
        if (const char* value = std::getenv("ORCHARD_UPDATE_REFERENCES")) m_Saved = value;
        unsetenv("ORCHARD_UPDATE_REFERENCES");
        WritePicture(Reference());
    }
    void TearDown() override {
        if (m_Saved) setenv("ORCHARD_UPDATE_REFERENCES", m_Saved->c_str(), 1);
    }

    std::filesystem::path Reference() const { return m_Folder.Path() / "reference.png"; }
    std::filesystem::path Drawn() const { return m_Folder.Path() / "drawn.png"; }
    // Where ExpectMatchesReference puts the picture it draws.
    std::filesystem::path Shot(const std::filesystem::path& reference) const {
        // Must build the same name as ExpectMatchesReference does. The process id agrees because
        // both run in this process.
        return std::filesystem::temp_directory_path() /
               (reference.stem().string() + "_" + std::to_string(::getpid()) + ".png");
    }

    engine::testing::TempFolder m_Folder;
    std::optional<std::string> m_Saved;
};

TEST_F(ScreenshotCompare, ToleratesGlyphEdgeShadesButNotChangedShapesOrColours) {
    struct Case {
        const char* what;
        int count;
        std::uint32_t changed;
        bool matches;
    };
    // 0xDF604020 is off by exactly 32 in every channel, so none of its pixels count. 0xFF806061 is
    // off by 33 in blue alone, so each replaced pixel counts, and 9 stay below the limit of 10
    // while 10 reach it. 0x00806040 keeps the colours and moves alpha by 255.
    const Case cases[] = {
        {"the same picture", 0, kBase, true},
        {"every pixel a shade off, each channel by the tolerance", kWidth * kHeight, 0xDF604020, true},
        {"one channel a step past the tolerance, below the share", 9, 0xFF806061, true},
        {"one channel a step past the tolerance, at the share", 10, 0xFF806061, false},
        {"alpha alone changed", 10, 0x00806040, false},
        {"a different colour all over", kWidth * kHeight, 0xFF2040C0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePicture(Drawn(), c.count, c.changed);
        ::testing::AssertionResult result = PicturesMatch(Reference(), Drawn());
        EXPECT_EQ(static_cast<bool>(result), c.matches) << result.message();
        // Only a failure carries the pixel count. In the failing cases every replaced pixel is
        // past the tolerance, so the count reported equals `count`.
        if (!c.matches) {
            EXPECT_THAT(result.message(),
                        HasSubstr(std::to_string(c.count) + " of 2000 pixels differ from " + Reference().string()));
        }
    }
}

TEST_F(ScreenshotCompare, ReportsPicturesItCannotCompare) {
    // No pixel is changed here; the extra column alone must fail the comparison, before any pixel
    // is read.
    WritePicture(Drawn(), 0, kBase, kWidth + 1);
    ::testing::AssertionResult wrongSize = PicturesMatch(Reference(), Drawn());
    EXPECT_FALSE(wrongSize);
    EXPECT_THAT(wrongSize.message(), HasSubstr("is 101x20, the reference " + Reference().string() + " is 100x20"));

    // The picture of the wrong size is still at Drawn(), but the reference is loaded first, so the
    // missing file is what gets reported.
    const auto missing = m_Folder.Path() / "missing.png";
    ::testing::AssertionResult unreadable = PicturesMatch(missing, Drawn());
    EXPECT_FALSE(unreadable);
    EXPECT_THAT(unreadable.message(), HasSubstr("cannot read the picture " + missing.string()));
}

TEST_F(ScreenshotCompare, KeepsTheNewPictureOnlyWhenItDiffers) {
    ExpectMatchesReference(Reference(), [](const std::string& path) { WritePicture(path); });
    EXPECT_FALSE(std::filesystem::exists(Shot(Reference())));

    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter capture(&results);
        // The reporter collects the expected failure in `results` instead of failing this test.
        // Its block ends before the checks below, so that their own failures are reported as
        // usual.
        ExpectMatchesReference(Reference(), [](const std::string& path) { WritePicture(path, 2000, 0xFF000000); });
    }
    // Fatal, because the lines below read result 0 and need it to exist.
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.GetTestPartResult(0).nonfatally_failed());
    const std::string message = results.GetTestPartResult(0).message();
    EXPECT_THAT(message, HasSubstr("2000 of 2000 pixels differ"));
    EXPECT_THAT(message, HasSubstr("the new picture is " + Shot(Reference()).string()));
    EXPECT_THAT(message, HasSubstr("ORCHARD_UPDATE_REFERENCES=1"));
    EXPECT_FALSE(PicturesMatch(Reference(), Shot(Reference())));  // the kept picture is the one drawn
    // A mismatch leaves the picture in the system's temporary folder, outside m_Folder, so the
    // test has to remove it itself.
    std::filesystem::remove(Shot(Reference()));
}

TEST_F(ScreenshotCompare, UpdatingWritesTheReferenceAndItsFolderAndSkips) {
    // Neither the folder "new" nor the picture exists yet, so the update has to create both.
    const auto reference = m_Folder.Path() / "new" / "page.png";
    setenv("ORCHARD_UPDATE_REFERENCES", "1", 1);
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter capture(&results);
        // The skip is captured like a failure, so it ends only ExpectMatchesReference and this
        // test goes on to check what was written.
        ExpectMatchesReference(reference, [](const std::string& path) { WritePicture(path, 5, 0xFF000000); });
    }
    // TearDown puts back a saved value but unsets nothing, so without this line the variable could
    // stay set for later tests.
    unsetenv("ORCHARD_UPDATE_REFERENCES");
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.GetTestPartResult(0).skipped());
    EXPECT_THAT(results.GetTestPartResult(0).message(), HasSubstr("reference written to " + reference.string()));
    WritePicture(Drawn(), 5, 0xFF000000);
    EXPECT_TRUE(PicturesMatch(reference, Drawn()));
    // An update draws straight into the reference, so no temporary picture may appear.
    EXPECT_FALSE(std::filesystem::exists(Shot(reference)));
}

}  // namespace
}  // namespace engine::test
