/*
 * Exercises how a device's two identifiers come from one small text file in the data folder. Each
 * test builds identities over a temporary folder, then checks both the returned strings and the
 * files on disk. A second identity over the same folder plays a restart, so the file is all the
 * two have in common.
 */
#include "engine/platform/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/storage/DataFolder.h"
#include "tests/support/LogExpectations.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using engine::testing::ReadBytes;
using engine::testing::TempFolder;

// Directory iteration has no defined order, so callers use the count or compare paths instead of
// relying on a position.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

// Uppercase digits fail as well, because the search set holds lowercase letters alone.
bool IsLowerHex(const std::string& text, size_t digits) {
    return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

void ExpectAndroidForm(const DeviceIdentity& identity) {
    EXPECT_TRUE(IsLowerHex(identity.UniqueIdentifier(), 32)) << identity.UniqueIdentifier();
    EXPECT_TRUE(IsLowerHex(identity.AndroidId(), 16)) << identity.AndroidId();
}

TEST(DeviceIdentity, IdentifiersStayAcrossRestartsAndDifferPerInstall) {
    TempFolder first;
    TempFolder second;
    DeviceIdentity identity(DataFolder{first.Path()});
    ExpectAndroidForm(identity);
    // Shows that the short identifier is not just the first half of the long one.
    EXPECT_NE(identity.UniqueIdentifier().substr(0, 16), identity.AndroidId());

    // The first identity is still alive here, so the file must be written before its destructor
    // runs.
    DeviceIdentity restarted(DataFolder{first.Path()});
    EXPECT_EQ(restarted.UniqueIdentifier(), identity.UniqueIdentifier());
    EXPECT_EQ(restarted.AndroidId(), identity.AndroidId());

    DeviceIdentity otherInstall(DataFolder{second.Path()});
    EXPECT_NE(otherInstall.UniqueIdentifier(), identity.UniqueIdentifier());
    EXPECT_NE(otherInstall.AndroidId(), identity.AndroidId());

    std::filesystem::path file = first.Path() / DeviceIdentity::kFileName;
    // Masking with perms::all drops the setuid, setgid and sticky bits; what is left must be
    // exactly 0600.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(FilesIn(first.Path()).size(), 1u) << "a temporary file was left behind";
}

TEST(DeviceIdentity, UnreadableFileIsMovedAsideAndReplaced) {
    // Each text fails differently: nothing at all, no keys, uppercase digits of the right length,
    // an android_id of 15 digits instead of 16, and a missing second key.
    const std::string cases[] = {
        "",
        "garbage\n",
        "unique_identifier=0123456789ABCDEF0123456789ABCDEF\nandroid_id=0123456789abcdef\n",
        "unique_identifier=0123456789abcdef0123456789abcdef\nandroid_id=0123456789abcde\n",
        "unique_identifier=0123456789abcdef0123456789abcdef\n",
    };
    engine::test::ExpectLog(LogType::Error, "device identity");
    for (const std::string& contents : cases) {
        SCOPED_TRACE(contents);
        TempFolder temp;
        std::filesystem::path file = temp.Path() / DeviceIdentity::kFileName;
        { std::ofstream(file, std::ios::binary) << contents; }

        DeviceIdentity identity(DataFolder{temp.Path()});
        ExpectAndroidForm(identity);
        std::vector<std::filesystem::path> files = FilesIn(temp.Path());
        ASSERT_EQ(files.size(), 2u);
        // Of the two files one is the fresh replacement, so the other must be the old contents
        // under a new name.
        std::filesystem::path aside = files[0] == file ? files[1] : files[0];
        EXPECT_NE(aside.filename().string().find("device_identity.corrupt-"), std::string::npos);
        EXPECT_EQ(ReadBytes(aside), contents);
        // The folder is new for each case, so searching for the full path leaves out the errors
        // logged by earlier cases.
        EXPECT_EQ(engine::test::CountLogged(LogType::Error, aside.string()), 1);
        // One more start must read the replacement back, which shows that it was stored and is
        // itself well formed.
        EXPECT_EQ(DeviceIdentity(DataFolder{temp.Path()}).AndroidId(), identity.AndroidId());
    }
}

TEST(DeviceIdentity, ReadsAFileWrittenByAnEarlierVersionOfItself) {
    TempFolder temp;
    {
        // Pins the file format with literal text, so a change to key names or layout that would
        // lose existing identifiers fails here.
        std::ofstream(temp.Path() / DeviceIdentity::kFileName)
            << "unique_identifier=00112233445566778899aabbccddeeff\nandroid_id=0123456789abcdef\n";
    }
    DeviceIdentity identity(DataFolder{temp.Path()});
    EXPECT_EQ(identity.UniqueIdentifier(), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(identity.AndroidId(), "0123456789abcdef");
}

TEST(DeviceIdentity, SimultaneousFirstStartsAgreeOnOneIdentity) {
    TempFolder temp;
    DataFolder folder(temp.Path());
    // Sized before the threads start: each writes its own element, so no lock is needed and
    // nothing reallocates.
    std::vector<std::string> seen(8);
    std::vector<std::thread> starts;
    for (size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by copy because the loop goes on changing it while the threads
        // run.
        starts.emplace_back([&, i] { seen[i] = DeviceIdentity(folder).AndroidId(); });
    }
    for (auto& start : starts) start.join();
    for (const std::string& id : seen) EXPECT_EQ(id, seen[0]);
    // Threads that lost the race must not leave a temporary or moved-aside file either.
    EXPECT_EQ(FilesIn(temp.Path()).size(), 1u);
}

}  // namespace
}  // namespace engine
