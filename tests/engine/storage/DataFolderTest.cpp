/*
 * Checks where the data folder goes, which names it accepts and how it is created. The default
 * location is worked out from environment variables that are swapped for one scope, while the
 * other cases build real folders inside a temporary one that is deleted afterwards. Bad names and
 * unusable paths are expected to surface as DataFolderError.
 */
#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "tests/engine/storage/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using engine::testing::ScopedEnv;
using engine::testing::TempFolder;

TEST(DataFolder, DefaultPathFollowsXdgDataHomeAndIgnoresRelativeValues) {
    ScopedEnv home("HOME", "/home/player");
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/Orchard"},
        {nullptr, "/home/player/.local/share/Orchard"},
        {"", "/home/player/.local/share/Orchard"},
        {"relative/path", "/home/player/.local/share/Orchard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg != nullptr ? c.xdg : "(unset)");
        // Destroyed at the end of each pass, so a value from one case cannot leak into the next.
        // The null case removes the variable, which differs from setting it to an empty text.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataFolder::DefaultPath("Orchard"), c.expected);
    }
}

TEST(DataFolder, InvalidNamesAreRejected) {
    for (const char* name : {"", ".", "..", "a/b", "../up"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DataFolder::DefaultPath(name), DataFolderError);
    }
    TempFolder temp;
    DataFolder folder(temp.Path());
    for (const char* name : {"", ".", "..", "sub/file", "../outside", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(folder.FilePath(name), DataFolderError);
    }
    EXPECT_EQ(folder.FilePath("QR.png"), temp.Path() / "QR.png");
}

TEST(DataFolder, CreatesAMissingFolderForItsOwnerOnly) {
    TempFolder temp;
    // The empty last component leaves a trailing slash on the path. Path() must drop it, or the
    // text joined below would contain two slashes.
    DataFolder folder(temp.Path() / "share" / "Orchard" / "");
    EXPECT_EQ(folder.Path(), temp.Path() / "share" / "Orchard");
    EXPECT_EQ(folder.PathText() + "/outLog.txt", (temp.Path() / "share/Orchard/outLog.txt").string());
    ASSERT_TRUE(std::filesystem::is_directory(folder.Path()));
    EXPECT_EQ(std::filesystem::status(folder.Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // Opening an existing folder again is fine.
    EXPECT_NO_THROW(DataFolder{folder.Path()});
}

TEST(DataFolder, PathThatIsAFileIsAClearError) {
    TempFolder temp;
    std::filesystem::path file = temp.Path() / "file";
    { std::ofstream(file) << "x"; }
    EXPECT_THROW(DataFolder{file}, DataFolderError);
    // No folder can be made below a regular file, so creation itself has to fail here.
    EXPECT_THROW(DataFolder{file / "below"}, DataFolderError);
}

}  // namespace
}  // namespace engine
