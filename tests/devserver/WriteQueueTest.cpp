// The database's one writer, on a real file: jobs from many threads share transactions, a
// failing job loses only its own changes, and each caller hears what became of its job.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devserver/Database.h"
#include "devserver/LogCopier.h"
#include "devserver/UserStore.h"
#include "devserver/WriteQueue.h"

namespace devserver {
namespace {

class RefusedJob : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WriteQueueTest : public ::testing::Test {
protected:
    WriteQueueTest() {
        // A random name: tests run as processes side by side, each with the same seed and,
        // without address randomisation (the sanitizers'), often the same `this`.
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("orchard-write-queue-" + RandomHex(8));
        std::filesystem::create_directories(dir);
        m_Dir = dir;
        path = (dir / "db.sqlite").string();
        Database setup(path);
        setup.ExecScript(
            "CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
            "CREATE TABLE rows (key INTEGER PRIMARY KEY, body TEXT NOT NULL);");
    }
    ~WriteQueueTest() override { std::filesystem::remove_all(m_Dir); }

    int64_t Value(const std::string& name) {
        Database reader(path);
        auto statement = reader.Prepare("SELECT value FROM counters WHERE name = ?");
        statement.Bind(1, name);
        return statement.Step() ? statement.Int(0) : -1;
    }

    static void Add(Database& db, const std::string& name, int64_t amount) {
        db.Prepare(
              "INSERT INTO counters (name, value) VALUES (?, ?) "
              "ON CONFLICT(name) DO UPDATE SET value = value + excluded.value")
            .Bind(1, name)
            .Bind(2, amount)
            .Run();
    }

    // A row of `bytes` bytes: large enough rows fill a new page or two each.
    static void AddRow(Database& db, int64_t key, size_t bytes) {
        db.Prepare("INSERT INTO rows (key, body) VALUES (?, ?)").Bind(1, key).Bind(2, std::string(bytes, 'x')).Run();
    }

    std::string path;
    std::mutex writer;

private:
    std::filesystem::path m_Dir;
};

TEST_F(WriteQueueTest, JobsOfManyThreadsAllCommitAndAFailingOneUndoesOnlyItsOwnChanges) {
    WriteQueue queue(path, writer);
    constexpr int kThreads = 16, kJobs = 50;
    std::atomic<int> refusedSeen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int j = 0; j < kJobs; ++j) {
                bool refuse = (t + j) % 5 == 0;
                try {
                    queue.Run([&](Database& db) {
                        Add(db, "done", 1);
                        if (refuse) {
                            Add(db, "refused", 1);  // written, then undone with its job
                            throw RefusedJob("refused on purpose");
                        }
                    });
                    EXPECT_FALSE(refuse) << "a refused job reports success";
                } catch (const RefusedJob&) {
                    EXPECT_TRUE(refuse);
                    ++refusedSeen;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    int refused = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int j = 0; j < kJobs; ++j) refused += (t + j) % 5 == 0;
    EXPECT_EQ(refusedSeen.load(), refused) << "each caller gets its own job's exception, of its own type";
    EXPECT_EQ(Value("done"), kThreads * kJobs - refused);
    EXPECT_EQ(Value("refused"), -1) << "nothing of a refused job is kept";
}

TEST_F(WriteQueueTest, ACallerReturnsOnlyOnceItsWorkIsCommittedAndSeenByOtherConnections) {
    WriteQueue queue(path, writer);
    for (int i = 1; i <= 3; ++i) {
        queue.Run([](Database& db) { Add(db, "seen", 1); });
        EXPECT_EQ(Value("seen"), i);
    }
}

TEST_F(WriteQueueTest, AJobAloneRunsOnItsCallersThreadAndJobsThatWaitedShareOneBatch) {
    WriteQueue queue(path, writer);
    std::thread::id ranOn;
    queue.Run([&](Database&) { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "no hand-over to another thread";

    // While one job holds the connection, two more callers arrive: the first of them leads
    // the next batch and runs the other's job too, in the same transaction.
    std::atomic<bool> inJob{false}, release{false};
    std::thread slow([&] {
        queue.Run([&](Database&) {
            inJob = true;
            while (!release) std::this_thread::yield();
        });
    });
    while (!inJob) std::this_thread::yield();
    std::thread::id first, second;
    std::thread a([&] {
        queue.Run([&](Database& db) {
            first = std::this_thread::get_id();
            Add(db, "batched", 1);
        });
    });
    std::thread b([&] {
        queue.Run([&](Database& db) {
            second = std::this_thread::get_id();
            Add(db, "batched", 1);
        });
    });
    while (queue.Waiting() < 2) std::this_thread::yield();
    release = true;
    slow.join();
    a.join();
    b.join();
    EXPECT_EQ(first, second) << "the waiting jobs ran in one batch, on one thread";
    EXPECT_EQ(Value("batched"), 2);
}

TEST_F(WriteQueueTest, ATransactionOfThePoolWaitsForTheWritersTurnInsteadOfFailing) {
    WriteQueue queue(path, writer);
    Database other(path, &writer);
    std::atomic<bool> inJob{false}, release{false};
    std::thread slow([&] {
        queue.Run([&](Database& db) {
            Add(db, "order", 1);
            inJob = true;
            while (!release) std::this_thread::yield();
        });
    });
    while (!inJob) std::this_thread::yield();
    std::thread pooled([&] {
        Transaction tx(other);  // waits for the writer's batch to end
        Add(other, "order", 10);
        tx.Commit();
    });
    release = true;
    slow.join();
    pooled.join();
    EXPECT_EQ(Value("order"), 11);
}

TEST_F(WriteQueueTest, UnderWritesThatNeverPauseTheLogStillStartsOverFromItsBeginning) {
    // The log is copied into the database beside the writes; only a copy of all of it lets
    // the log start over, and a copier that can never catch up with the writer would let it
    // grow without end.
    constexpr int kThreads = 8, kJobs = 500;
    constexpr size_t kRowBytes = 8000;  // two pages and more each: some 10000 pages in all
    {
        WriteQueue queue(path, writer);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int j = 0; j < kJobs; ++j) queue.Run([&](Database& db) { AddRow(db, t * kJobs + j, kRowBytes); });
            });
        }
        for (auto& thread : threads) thread.join();
        constexpr uintmax_t kFrameBytes = 4096 + 24;
        // A log that never started over would hold every page written. How far past a
        // checkpoint's length it runs before the copier lets go of the log depends on how the
        // machine schedules the two threads, so the bound is half of all the pages: a log
        // that started over stays far below it, one that did not goes far past it.
        EXPECT_LT(std::filesystem::file_size(path + "-wal"), 5000 * kFrameBytes)
            << "the log never started over from its beginning";
    }
    Database reader(path);
    auto count = reader.Prepare("SELECT COUNT(*) FROM rows");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.Int(0), kThreads * kJobs);
}

TEST_F(WriteQueueTest, TheLogCopierCopiesTheLogIntoTheDatabaseFileWhenNudged) {
    Database db(path);
    db.OnCommit([](int) noexcept {});  // no checkpoint of its own: the log only grows
    LogCopier copier(path);
    auto before = std::filesystem::file_size(path);
    for (int i = 0; i < 100; ++i) AddRow(db, i, 3000);
    EXPECT_EQ(std::filesystem::file_size(path), before) << "the rows are in the log only";
    copier.Nudge();
    while (copier.Passes() == 0) std::this_thread::yield();
    EXPECT_GT(std::filesystem::file_size(path), before + 100 * 3000) << "the pages were copied into the file";
}

}  // namespace
}  // namespace devserver
