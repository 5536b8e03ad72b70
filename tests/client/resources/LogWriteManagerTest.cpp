/*
 * Checks that LogWriteManager queues messages and writes each level to its own file on a later
 * frame, that a file it cannot write keeps its queue up to a cap, and that stack entries name the
 * function that logged. The fixture points the application's DataFolder at a temporary folder, and
 * StartWriter creates the manager. Messages then come in through OnLogMessage directly or through
 * engine::Debug, and a test runs frames before it reads the files back. A directory in place of a
 * log file is what makes that file unwritable.
 */
#include "client/resources/LogWriteManager.h"

#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"
#include "engine/log/Symbolizer.h"
#include "engine/storage/DataFolder.h"
#include "tests/support/LogExpectations.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps line ends exactly as written. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class LogWriteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<engine::Application>();
        // The folder is provided before the manager is first asked for, so that its files land in
        // the temporary folder.
        m_App->Services().Provide(std::make_shared<engine::DataFolder>(m_Folder.Path()));
    }

    // Call this before putting a directory in a log file's place, because creating the manager
    // clears away the log files it finds.
    LogWriteManager& StartWriter() {
        LogWriteManager* writer = LogWriteManager::Instance();
        m_App->RunFrames(1);
        return *writer;
    }

    std::filesystem::path File(const char* name) const { return m_Folder.Path() / name; }

    // Declared before the application, so it is destroyed after it and the folder outlives
    // everything that writes there.
    engine::testing::TempFolder m_Folder;
    std::unique_ptr<engine::Application> m_App;
};

TEST_F(LogWriteManagerTest, CreationDeletesThePreviousRunsFiles) {
    for (const char* name : {"outLog.txt", "outLogError.txt", "outLogWarining.txt"}) {
        // The temporary stream closes at the end of the statement, so the old file is complete on
        // disk before the writer starts.
        std::ofstream(File(name)) << "old run\n";
    }
    StartWriter();
    for (const char* name : {"outLog.txt", "outLogError.txt", "outLogWarining.txt"}) {
        EXPECT_FALSE(std::filesystem::exists(File(name))) << name;
    }
}

TEST_F(LogWriteManagerTest, EachLevelGoesToItsOwnFileAtTheNextFrame) {
    LogWriteManager& writer = StartWriter();
    writer.OnLogMessage("a", "", engine::LogType::Log);
    writer.OnLogMessage("a", "", engine::LogType::Log);
    // An entry is the message, a newline, the stack and another newline. An empty stack still gets
    // its newline, which is where the empty line after "a" comes from.
    writer.OnLogMessage("broken", "at Error()\nat Main()", engine::LogType::Error);
    writer.OnLogMessage("careful", "at Warn()", engine::LogType::Warning);
    // Assert messages have no file of their own and must not slip into another level's.
    writer.OnLogMessage("never written", "at Assert()", engine::LogType::Assert);
    EXPECT_FALSE(std::filesystem::exists(File("outLog.txt"))) << "nothing is written inside the log callback";

    m_App->RunFrames(1);

    // Two identical messages are both written, each followed by an empty line.
    EXPECT_EQ(ReadFile(File("outLog.txt")), "a\n\na\n\n");
    EXPECT_EQ(ReadFile(File("outLogError.txt")), "broken\nat Error()\nat Main()\n");
    EXPECT_EQ(ReadFile(File("outLogWarining.txt")), "careful\nat Warn()\n");
    EXPECT_TRUE(writer.PendingLog().empty());
    EXPECT_EQ(ReadFile(File("outLog.txt")).find("never written"), std::string::npos);
}

// The log holds the device identifier, so its files are the owner's only under any umask.
TEST_F(LogWriteManagerTest, TheFilesAreReadableByTheirOwnerOnly) {
    // Under 022 a file created with the usual mode 0666 would end up as 0644, readable by
    // everyone, so owner-only access has to come from the writer. The mask belongs to the whole
    // process and is put back once the files exist.
    mode_t previous = ::umask(022);
    LogWriteManager& writer = StartWriter();
    writer.OnLogMessage("device a1b2", "", engine::LogType::Log);
    writer.OnLogMessage("broken", "", engine::LogType::Error);
    writer.OnLogMessage("careful", "", engine::LogType::Warning);
    m_App->RunFrames(1);
    ::umask(previous);
    for (const char* name : {"outLog.txt", "outLogError.txt", "outLogWarining.txt"}) {
        EXPECT_EQ(std::filesystem::status(File(name)).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << name;
    }
}

TEST_F(LogWriteManagerTest, TheEngineLogReachesTheFiles) {
    StartWriter();
    // These two go through engine::Debug, so the link from the engine's log to the writer is
    // tested as well. The plain message is expected with an empty stack, hence two newlines below;
    // the warning may have frames after its first newline.
    engine::Debug::Log("hello from the frame");
    engine::Debug::LogWarning("a warning line");
    m_App->RunFrames(2);
    EXPECT_NE(ReadFile(File("outLog.txt")).find("hello from the frame\n\n"), std::string::npos);
    EXPECT_NE(ReadFile(File("outLogWarining.txt")).find("a warning line\n"), std::string::npos);
}

// Volatile, so the compiler has to keep the writes made after each logging call.
volatile int g_afterForcedError = 0;

// Not inlined, so the function keeps a stack frame of its own for the test to find by name.
[[gnu::noinline]] void FailToWaterTheTree() {
    engine::Debug::LogError("forced error");
    g_afterForcedError = g_afterForcedError + 1;  // keeps this frame: no tail call
}

// The error file's entry names, right after the message, the function that logged it, with
// its source file and line.
TEST_F(LogWriteManagerTest, AForcedErrorsEntryNamesTheFunctionThatRaisedIt) {
    StartWriter();
    engine::test::ExpectLog(engine::LogType::Error, "forced error");
    FailToWaterTheTree();
    m_App->RunFrames(2);
    std::string errors = ReadFile(File("outLogError.txt"));
    ASSERT_TRUE(errors.starts_with("forced error\n")) << errors;
    // 13 is the length of "forced error" with its newline, so this cuts out the first stack line
    // without its line end.
    std::string firstFrame = errors.substr(13, errors.find('\n', 13) - 13);
    EXPECT_NE(firstFrame.find("FailToWaterTheTree()"), std::string::npos) << errors;
    // The text stops at the colon before the line number, so the test survives edits that move the
    // function.
    EXPECT_NE(firstFrame.find("tests/client/resources/LogWriteManagerTest.cpp:"), std::string::npos) << errors;
}

// Each warning has its own function, so the second entry cannot pass by repeating the first one's
// name.
[[gnu::noinline]] void WarnBeforeTheRelease() {
    engine::Debug::LogWarning("first warning");
    g_afterForcedError = g_afterForcedError + 1;
}

[[gnu::noinline]] void WarnAfterTheRelease() {
    engine::Debug::LogWarning("second warning");
    g_afterForcedError = g_afterForcedError + 1;
}

// The debug data that names frames is let go between warnings; the next warning's entry
// reads as the first one's did.
TEST_F(LogWriteManagerTest, AWarningAfterTheDebugDataWasLetGoIsNamedLikeTheOneBefore) {
    StartWriter();
    WarnBeforeTheRelease();
    // This frame writes the first warning out while the debug data is still loaded.
    m_App->RunFrames(1);
    engine::Symbolizer::Instance().ReleaseDebugData();
    WarnAfterTheRelease();
    m_App->RunFrames(2);
    std::string warnings = ReadFile(File("outLogWarining.txt"));
    const std::pair<const char*, const char*> entries[] = {{"first warning\n", "WarnBeforeTheRelease()"},
                                                           {"second warning\n", "WarnAfterTheRelease()"}};
    for (const auto& [message, function] : entries) {
        std::size_t at = warnings.find(message);
        ASSERT_NE(at, std::string::npos) << warnings;
        // Steps over the message and its newline, 14 characters for the first warning, to the
        // start of its first stack line.
        at += std::string(message).size();
        std::string firstFrame = warnings.substr(at, warnings.find('\n', at) - at);
        EXPECT_NE(firstFrame.find(std::string(function) + " at "), std::string::npos) << warnings;
        EXPECT_NE(firstFrame.find("tests/client/resources/LogWriteManagerTest.cpp:"), std::string::npos) << warnings;
    }
}

TEST_F(LogWriteManagerTest, AnUnwritableFileKeepsItsEntriesAndIsReportedOnce) {
    LogWriteManager& writer = StartWriter();
    // A directory cannot be opened as a file for writing, whatever rights the test runs with.
    std::filesystem::create_directory(File("outLog.txt"));
    engine::test::ExpectLog(engine::LogType::Exception, "cannot write the log file");

    writer.OnLogMessage("kept", "", engine::LogType::Log);
    m_App->RunFrames(5);
    // One message takes two entries in the queue, its text and its stack, even when the stack is
    // empty. Over five frames neither is lost, and the failure is reported a single time.
    EXPECT_EQ(writer.PendingLog().size(), 2u);
    EXPECT_EQ(engine::test::CountLogged(engine::LogType::Exception, "cannot write the log file"), 1);

    // With the directory gone the next frame's attempt succeeds, without the message being logged
    // again.
    std::filesystem::remove(File("outLog.txt"));
    m_App->RunFrames(1);
    EXPECT_TRUE(writer.PendingLog().empty());
    EXPECT_EQ(ReadFile(File("outLog.txt")).substr(0, 6), "kept\n\n");
}

TEST_F(LogWriteManagerTest, AnUnwritableFileHoldsUpNoOtherFile) {
    LogWriteManager& writer = StartWriter();
    std::filesystem::create_directory(File("outLog.txt"));
    engine::test::ExpectLog(engine::LogType::Exception, "cannot write the log file");

    writer.OnLogMessage("stuck", "", engine::LogType::Log);
    writer.OnLogMessage("broken", "at Error()", engine::LogType::Error);
    writer.OnLogMessage("careful", "at Warn()", engine::LogType::Warning);
    m_App->RunFrames(3);
    EXPECT_EQ(writer.PendingLog().size(), 2u);
    // 18 characters are the 7 of "broken" and the 11 of its stack line, newlines included; other
    // entries may follow in the error file.
    EXPECT_EQ(ReadFile(File("outLogError.txt")).substr(0, 18), "broken\nat Error()\n");
    EXPECT_EQ(ReadFile(File("outLogWarining.txt")), "careful\nat Warn()\n");
    writer.OnLogMessage("careful again", "", engine::LogType::Warning);
    m_App->RunFrames(1);
    // The later warning is appended, so the first one must still be there.
    EXPECT_EQ(ReadFile(File("outLogWarining.txt")), "careful\nat Warn()\ncareful again\n\n");
}

TEST_F(LogWriteManagerTest, AQueueThatCannotDrainIsCappedAndCountsWhatItDropped) {
    LogWriteManager& writer = StartWriter();
    std::filesystem::create_directory(File("outLog.txt"));
    engine::test::ExpectLog(engine::LogType::Exception, "cannot write the log file");
    const std::size_t extra = 10;
    // Sends 10 messages more than the cap, with a frame at every 1000th, so the cap has to hold
    // across failed writes and not just in one burst.
    for (std::size_t i = 0; i < LogWriteManager::kMaxPendingMessages + extra; ++i) {
        writer.OnLogMessage("line " + std::to_string(i), "", engine::LogType::Log);
        if (i % 1000 == 0) m_App->RunFrames(1);
    }
    m_App->RunFrames(1);
    // The cap counts messages while the queue holds two entries for each, hence the factor of two.
    EXPECT_EQ(writer.PendingLog().size(), 2 * LogWriteManager::kMaxPendingMessages);

    std::filesystem::remove(File("outLog.txt"));
    m_App->RunFrames(1);
    EXPECT_TRUE(writer.PendingLog().empty());
    std::string text = ReadFile(File("outLog.txt"));
    EXPECT_EQ(text.substr(0, 8), "line 0\n\n");
    // The oldest messages are kept and the newest dropped: the last one written is number
    // kMaxPendingMessages - 1, and the 10 from kMaxPendingMessages on survive only as a count in
    // the file.
    EXPECT_NE(text.find("line " + std::to_string(LogWriteManager::kMaxPendingMessages - 1) + "\n\n"),
              std::string::npos);
    EXPECT_EQ(text.find("line " + std::to_string(LogWriteManager::kMaxPendingMessages) + "\n"), std::string::npos);
    EXPECT_NE(text.find("[LogWriteManager] 10 messages were dropped while this file could not be written\n"),
              std::string::npos);
}

}  // namespace
