/*
 * Exercises the SQLite-backed settings store through real files: exact round trips, kinds of
 * value, deletion, durability, file permissions, recovery from damage and use from several
 * threads. Each test gets its own temporary folder, and most of them write through one store, then
 * open another on the same file to see what really reached the disk. Durability is tested by
 * killing a child process that still has the store open, and by copying the database file without
 * its log. For damage, a good file is spoiled while no store is open, and the next open must move
 * it aside and start empty.
 */
#include "engine/storage/StoredSettings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "engine/storage/DataFolder.h"
#include "tests/support/LogExpectations.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using engine::testing::ReadBytes;
using engine::testing::TempFolder;

// Replaces the whole content, since trunc empties an existing file first. Binary mode keeps the
// bytes exactly as given.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The mask keeps the permission bits for owner, group and others and drops the set-id and sticky
// bits, so results compare directly with owner_read | owner_write.
std::filesystem::perms Permissions(const std::filesystem::path& file) {
    return std::filesystem::status(file).permissions() & std::filesystem::perms::all;
}

// The members depend on each other in declaration order: the folder is opened on the temporary
// path and the file path is asked of the folder. Reordering them would use a member before it is
// built.
class StoredSettingsTest : public ::testing::Test {
protected:
    TempFolder m_Temp;
    DataFolder m_Folder{m_Temp.Path()};
    std::filesystem::path m_File = m_Folder.FilePath(StoredSettings::kFileName);
};

TEST_F(StoredSettingsTest, ValuesReadBackExactlyAfterReopen) {
    // The explicit length is needed, because building the string from the literal alone would stop
    // at the zero byte and give "a".
    const std::string withNul("a\0b", 3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        // This store is closed at the end of the block, so the reads further down come from the
        // file and not from this object's memory.
        StoredSettings settings(m_Folder);
        EXPECT_TRUE(settings.SetInt("min", std::numeric_limits<int>::min()));
        EXPECT_TRUE(settings.SetInt("max", std::numeric_limits<int>::max()));
        EXPECT_TRUE(settings.SetFloat("third", 1.0f / 3.0f));
        EXPECT_TRUE(settings.SetFloat("negativeZero", -0.0f));
        EXPECT_TRUE(settings.SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(settings.SetFloat("infinity", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(settings.SetFloat("nan", nan));
        EXPECT_TRUE(settings.SetString("empty", ""));
        EXPECT_TRUE(settings.SetString("chinese", "已复制到剪切板"));
        EXPECT_TRUE(settings.SetString("withNul", withNul));
        EXPECT_TRUE(settings.SetString("", "empty key"));
    }
    StoredSettings settings(m_Folder);
    // The default of 7 differs from every number stored above, so a lost key shows up as 7 instead
    // of passing unnoticed.
    EXPECT_EQ(settings.GetInt("min", 7), std::numeric_limits<int>::min());
    EXPECT_EQ(settings.GetInt("max", 7), std::numeric_limits<int>::max());
    EXPECT_EQ(settings.GetFloat("third", 7), 1.0f / 3.0f);
    // Negative zero compares equal to zero, so the sign bit has to be looked at directly.
    EXPECT_TRUE(std::signbit(settings.GetFloat("negativeZero", 7)));
    EXPECT_EQ(settings.GetFloat("tiny", 7), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(settings.GetFloat("infinity", 7), std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so EXPECT_EQ could never pass here.
    EXPECT_TRUE(std::isnan(settings.GetFloat("nan", 7)));
    // The default is not empty, which tells a stored empty text from a missing key.
    EXPECT_EQ(settings.GetString("empty", "default"), "");
    EXPECT_TRUE(settings.HasKey("empty"));
    EXPECT_EQ(settings.GetString("chinese"), "已复制到剪切板");
    EXPECT_EQ(settings.GetString("withNul"), withNul);
    EXPECT_EQ(settings.GetString(""), "empty key");
}

TEST_F(StoredSettingsTest, KeysAreTypeTaggedAndMissingKeysGiveTheDefault) {
    StoredSettings settings(m_Folder);
    EXPECT_FALSE(settings.HasKey("volume"));
    EXPECT_EQ(settings.GetFloat("volume", 1.0f), 1.0f);
    EXPECT_EQ(settings.GetString("volume", "x"), "x");

    settings.SetInt("volume", 2);
    EXPECT_EQ(settings.GetInt("volume", 9), 2);
    // A getter of another kind gives its default and does not convert: the stored integer 2 is not
    // returned as 2.0f.
    EXPECT_EQ(settings.GetFloat("volume", 1.0f), 1.0f);
    EXPECT_EQ(settings.GetString("volume", "x"), "x");

    // A set of another kind replaces the value and its kind.
    settings.SetString("volume", "2");
    // The text "2" is not parsed as a number either, so the default 9 comes back.
    EXPECT_EQ(settings.GetInt("volume", 9), 9);
    EXPECT_EQ(settings.GetString("volume"), "2");
    settings.SetFloat("volume", 0.5f);
    EXPECT_EQ(settings.GetString("volume", "x"), "x");
    EXPECT_EQ(settings.GetFloat("volume"), 0.5f);
}

TEST_F(StoredSettingsTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    {
        StoredSettings settings(m_Folder);
        settings.SetInt("a", 1);
        settings.SetInt("b", 2);
        settings.SetString("c", "3");
        EXPECT_TRUE(settings.DeleteKey("a"));
        // Deleting a key that does not exist counts as success, because the key is absent
        // afterwards either way.
        EXPECT_TRUE(settings.DeleteKey("never set"));
        EXPECT_FALSE(settings.HasKey("a"));
        EXPECT_EQ(settings.GetInt("a", -1), -1);
    }
    {
        StoredSettings settings(m_Folder);
        EXPECT_FALSE(settings.HasKey("a"));
        // ASSERT stops the test on a wrong size, since the lines below index the first two
        // entries.
        ASSERT_EQ(settings.Entries().size(), 2u);
        EXPECT_EQ(settings.Entries()[0].key, "b");
        EXPECT_EQ(std::get<int>(settings.Entries()[0].value), 2);
        EXPECT_EQ(std::get<std::string>(settings.Entries()[1].value), "3");
        EXPECT_TRUE(settings.DeleteAll());
        EXPECT_TRUE(settings.Entries().empty());
    }
    StoredSettings settings(m_Folder);
    EXPECT_FALSE(settings.HasKey("b"));
    EXPECT_FALSE(settings.HasKey("c"));
}

// Runs `sets` on the store in a child process and kills the child with SIGKILL as soon as
// they have returned, while the store is still open.
void SetThenKill(const DataFolder& folder, void (*sets)(StoredSettings&)) {
    // The pipe tells the parent when the sets are done: the child writes one byte after they
    // return, and the parent blocks in read until it arrives.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        try {
            // Never destroyed: closing the last connection would checkpoint the log.
            auto* settings = new StoredSettings(folder);
            sets(*settings);
        } catch (...) {
            // _exit ends the child without running exit handlers or static destructors copied from
            // the test process, and without returning into the test runner.
            _exit(1);
        }
        if (write(ready[1], "1", 1) != 1) _exit(1);
        // pause returns when a signal handler has run, so the loop keeps the child and its open
        // store in place until SIGKILL.
        for (;;) pause();
    }
    // The parent must give up its own write end. Otherwise a child that dies early would leave the
    // read below waiting forever instead of returning 0 for end of file.
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the child failed before its sets returned";
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting reaps the child and makes sure that it is gone, with its file locks, before the
    // caller opens the store again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(StoredSettingsTest, ValueSetBeforeSigkillIsReadableOnReopen) {
    SetThenKill(m_Folder, [](StoredSettings& settings) {
        settings.SetInt("WaterCount", 1234);
        settings.SetString("token", "abc");
        settings.SetInt("WaterCount", 1240);
    });

    // The values were only in the write-ahead log when the process died.
    std::filesystem::path wal = m_File;
    wal += "-wal";
    // Checked before the store is reopened, because a new connection may checkpoint the log and
    // remove it on closing.
    ASSERT_TRUE(std::filesystem::exists(wal));
    EXPECT_GT(std::filesystem::file_size(wal), 0u);

    StoredSettings settings(m_Folder);
    // The key was set to 1234 and then to 1240, so the later write must win when the log is
    // replayed.
    EXPECT_EQ(settings.GetInt("WaterCount"), 1240);
    EXPECT_EQ(settings.GetString("token"), "abc");
}

TEST_F(StoredSettingsTest, AfterSaveTheDatabaseFileAloneHoldsEveryValue) {
    StoredSettings settings(m_Folder);
    settings.SetInt("before", 1);
    settings.SetFloat("volume", 0.25f);
    ASSERT_TRUE(settings.Save());
    settings.SetInt("after", 2);
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(settings.Save());  // nothing new: still succeeds

    // Copy the database file without its log, as power loss would leave it at worst.
    TempFolder copyFolder;
    std::filesystem::path copy = copyFolder.Path() / "copy.db";
    // The copy is made while the first store is still open, so a checkpoint on closing cannot
    // help: what the copy holds got there through Save().
    std::filesystem::copy_file(m_File, copy);
    StoredSettings copied(copy);
    EXPECT_EQ(copied.GetInt("before"), 1);
    EXPECT_EQ(copied.GetFloat("volume"), 0.25f);
    EXPECT_EQ(copied.GetInt("after"), 2);
}

TEST_F(StoredSettingsTest, FilesAreReadableOnlyByTheirOwner) {
    ::umask(022);
    StoredSettings settings(m_Folder);
    settings.SetInt("a", 1);
    using std::filesystem::perms;
    // Under the umask set above, a file created with the usual mode 0644 would stay readable by
    // everyone. Mode 0600 therefore has to come from the store. The log and shared-memory files
    // exist only while a connection is open, so the store stays alive through the loop.
    const perms ownerOnly = perms::owner_read | perms::owner_write;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path file = m_File;
        file += suffix;
        SCOPED_TRACE(file);
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(Permissions(file), ownerOnly);
    }
}

TEST_F(StoredSettingsTest, ExistingFileIsMadeOwnerOnlyOnOpen) {
    { StoredSettings settings(m_Folder); }
    // Opens the file to everyone (0777) while no store holds it, so the next open has to narrow it
    // to 0600.
    std::filesystem::permissions(m_File, std::filesystem::perms::all);
    StoredSettings settings(m_Folder);
    EXPECT_EQ(Permissions(m_File), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Each fixture turns a good store into a file that opens but cannot be read as one.
struct DamageCase {
    const char* name;
    void (*damage)(const std::filesystem::path& file);
};

void Overwrite(const std::filesystem::path& file, std::streamoff offset, const std::string& bytes) {
    // Opening for both reading and writing keeps the existing content; output mode alone would
    // truncate the file.
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(offset);
    io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const DamageCase kDamageCases[] = {
    {"NotADatabase",
     [](const std::filesystem::path& file) {
         // 200 lines of 23 characters make 4600 bytes of plain text, which lacks the header that
         // SQLite expects at the start.
         std::string text;
         for (int i = 0; i < 200; ++i) text += "this is not a database\n";
         WriteBytes(file, text);
     }},
    {"DamagedTablePage",
     [](const std::filesystem::path& file) {
         // Page 2 is the table's root: a garbage page header fails the integrity check.
         ASSERT_GE(std::filesystem::file_size(file), 8192u);
         // Offset 4096 is where page 2 begins with 4096-byte pages. The size check above makes
         // sure the write spoils an existing page and does not merely extend the file.
         Overwrite(file, 4096, std::string(64, '\xA5'));
     }},
    {"ForeignLayout",
     [](const std::filesystem::path& file) {
         std::filesystem::remove(file);
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
         // The result is a valid SQLite database with different columns, so checks of the file
         // format alone would accept it.
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE stored_settings (a, b)", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
     }},
};

class StoredSettingsDamageTest : public StoredSettingsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoredSettingsDamageTest, UnreadableFileIsMovedAsideAndAFreshStoreOpens) {
    {
        StoredSettings settings(m_Folder);
        settings.SetString("token", std::string(3000, 't'));
        settings.SetInt("WaterCount", 5);
        ASSERT_TRUE(settings.Save());
    }
    // remove returns false for a file that is absent, so it does not matter whether closing the
    // store already deleted these. A leftover log could otherwise be replayed over the damaged
    // file.
    std::filesystem::remove(std::filesystem::path(m_File) += "-wal");
    std::filesystem::remove(std::filesystem::path(m_File) += "-shm");
    GetParam().damage(m_File);
    // Taken before the store opens, as the reference for proving that moving the file aside left
    // its bytes alone.
    const std::string damaged = ReadBytes(m_File);
    engine::test::ExpectLog(LogType::Error, "is unreadable");

    StoredSettings settings(m_Folder);
    ASSERT_FALSE(settings.MovedAsideFile().empty());
    EXPECT_EQ(engine::test::CountLogged(LogType::Error, settings.MovedAsideFile().string()), 1);
    EXPECT_TRUE(ReadBytes(settings.MovedAsideFile()) == damaged) << "the file was changed";
    EXPECT_EQ(settings.MovedAsideFile().parent_path(), m_File.parent_path());
    EXPECT_FALSE(settings.HasKey("WaterCount"));
    EXPECT_TRUE(settings.SetInt("WaterCount", 6));
    EXPECT_TRUE(settings.Save());

    // The fresh store is a sound store: it reopens without being moved aside again.
    StoredSettings reopened(m_Folder);
    // The previous store is still open at this point, so two stores share one file here.
    EXPECT_TRUE(reopened.MovedAsideFile().empty());
    EXPECT_EQ(reopened.GetInt("WaterCount"), 6);
}

// The lambda turns the case name into the last part of the test name, for example NotADatabase.
// Names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, StoredSettingsDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredSettingsTest, MovingAsideKeepsTheLogWithItsDatabaseAndNeverOverwrites) {
    engine::test::ExpectLog(LogType::Error, "is unreadable");
    const std::string garbage(5000, 'x');
    WriteBytes(m_File, garbage);
    std::filesystem::path first;
    {
        // Closed at the end of the block, so that the child process started next is the only one
        // with the store open.
        StoredSettings settings(m_Folder);
        first = settings.MovedAsideFile();
    }
    // A crash leaves a log beside the new file; then the file itself is found damaged.
    SetThenKill(m_Folder, [](StoredSettings& settings) { settings.SetInt("fresh", 1); });
    std::filesystem::path wal = m_File;
    wal += "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    // Read before the reopen, which moves the log away from this name.
    const std::string walBytes = ReadBytes(wal);
    // The extra "2" makes this damaged file differ from the first, so a swap or an overwrite of
    // the earlier one would be seen below.
    WriteBytes(m_File, garbage + "2");

    StoredSettings settings(m_Folder);
    std::filesystem::path second = settings.MovedAsideFile();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(engine::test::CountLogged(LogType::Error, "is unreadable"), 2);
    EXPECT_TRUE(ReadBytes(first) == garbage);
    EXPECT_TRUE(ReadBytes(second) == garbage + "2");
    // The log has to follow its database under the matching name, since SQLite finds a log by
    // adding "-wal" to the database's name.
    EXPECT_TRUE(ReadBytes(std::filesystem::path(second) += "-wal") == walBytes);
    EXPECT_FALSE(settings.HasKey("fresh"));
}

TEST_F(StoredSettingsTest, StoreThatCannotBeCreatedIsAClearError) {
    WriteBytes(m_Temp.Path() / "plain-file", "x");
    // Caught by hand and not with EXPECT_THROW, because the message is checked too: it must name
    // the path that failed.
    try {
        StoredSettings settings(m_Temp.Path() / "plain-file" / "settings.db");
        FAIL() << "opened a store below a plain file";
    } catch (const StoredSettingsError& error) {
        EXPECT_NE(std::string(error.what()).find("plain-file"), std::string::npos) << error.what();
    }
}

TEST_F(StoredSettingsTest, SetsFromManyThreadsAreAllKept) {
    StoredSettings settings(m_Folder);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; settings is
        // shared by reference, which is the point of the test.
        writers.emplace_back([&settings, t] {
            for (int i = 0; i < 100; ++i) {
                std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                settings.SetInt(key, i);
                settings.GetInt(key);
                // Saves at i = 0, 25, 50 and 75, so each thread's saves can overlap with sets and
                // reads in the others.
                if (i % 25 == 0) settings.Save();
            }
        });
    }
    for (auto& writer : writers) writer.join();
    // Four threads with 100 distinct keys each, from "t0_0" to "t3_99", make 400 entries; one lost
    // write would lower the count.
    EXPECT_EQ(settings.Entries().size(), 400u);
    EXPECT_EQ(settings.GetInt("t3_99"), 99);
}

}  // namespace
}  // namespace engine
