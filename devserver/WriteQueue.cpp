#include "devserver/WriteQueue.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace devserver {

namespace {

// How many jobs one transaction takes at most, so a long queue still commits in steps and the
// first callers hear back while later jobs run.
constexpr std::size_t kBatchLimit = 64;

// Every write of every request waits for the batch that runs, while the other connection
// threads only parse and seal: under load the scheduler would give the leading thread one
// share among dozens, and the queue would grow behind it while it waits for the processor.
// So a thread runs its batches at a higher priority than its usual one. Where the process may
// not raise a priority (no CAP_SYS_NICE) the leader runs at the usual one.
class LeaderPriority {
public:
    LeaderPriority() : m_Thread(ThisThread()) {
        errno = 0;
        m_Usual = getpriority(PRIO_PROCESS, m_Thread);
        m_Raised = errno == 0 && setpriority(PRIO_PROCESS, m_Thread, m_Usual - kRaise) == 0;
    }
    ~LeaderPriority() {
        if (m_Raised) setpriority(PRIO_PROCESS, m_Thread, m_Usual);
    }
    LeaderPriority(const LeaderPriority&) = delete;
    LeaderPriority& operator=(const LeaderPriority&) = delete;

private:
    static constexpr int kRaise = 5;
    static id_t ThisThread() {
        static thread_local const id_t self = static_cast<id_t>(syscall(SYS_gettid));
        return self;
    }
    id_t m_Thread;
    int m_Usual = 0;
    bool m_Raised = false;
};

// The log's length in frames from which the writer checkpoints itself after a commit (as
// SQLite does by default), and from which each commit asks the copier for a pass, so that the
// copier stays well ahead of that checkpoint.
constexpr int kCheckpointFrames = 1000;
constexpr int kCopyFrames = 200;

void Await(sem_t& semaphore) {
    while (sem_wait(&semaphore) != 0 && errno == EINTR) {
    }
}

}  // namespace

WriteQueue::Job::Job() {
    sem_init(&wake, 0, 0);
}

WriteQueue::Job::~Job() {
    sem_destroy(&wake);
}

WriteQueue::WriteQueue(const std::string& path, std::mutex& writer) : m_Writer(writer), m_Copier(path), m_Db(path) {
    m_Db.OnCommit([this](int logFrames) noexcept {
        if (logFrames >= kCheckpointFrames) {
            try {
                // Busy while the copier makes a pass: the next commit tries again.
                m_Db.CopyLog();
            } catch (const DatabaseError&) {
                // As SQLite's own checkpoint after a commit: the commit stands, and the next
                // commit tries again.
            }
        } else if (logFrames >= kCopyFrames) {
            m_Copier.Nudge();
        }
    });
}

void WriteQueue::Run(const std::function<void(Database&)>& job) {
    Job entry;
    entry.work = &job;
    std::unique_lock lock(m_Mutex);
    m_Queue.push_back(&entry);
    if (m_Leading) {
        lock.unlock();
        Await(entry.wake);
        if (!entry.lead) {
            if (entry.error) std::rethrow_exception(entry.error);
            return;
        }
        lock.lock();
    } else {
        m_Leading = true;
    }
    Lead(lock, entry);
    if (entry.error) std::rethrow_exception(entry.error);
}

size_t WriteQueue::Waiting() const {
    std::lock_guard lock(m_Mutex);
    return m_Queue.size();
}

void WriteQueue::Lead(std::unique_lock<std::mutex>& lock, Job& own) {
    LeaderPriority raised;
    // The lead passes to the first waiting job, and a caller that found no leader found no
    // queue either, so the leader's own job is in its first batch; the loop holds whatever
    // the order.
    for (;;) {
        std::array<Job*, kBatchLimit> batch;
        std::size_t count = 0;
        while (!m_Queue.empty() && count < kBatchLimit) {
            batch[count++] = m_Queue.front();
            m_Queue.pop_front();
        }
        lock.unlock();
        RunBatch({batch.data(), count});
        bool ownRan = std::find(batch.begin(), batch.begin() + count, &own) != batch.begin() + count;
        lock.lock();
        Job* next = nullptr;
        if (ownRan) {
            if (m_Queue.empty()) {
                m_Leading = false;
            } else {
                next = m_Queue.front();
                next->lead = true;
            }
        }
        lock.unlock();
        // The next batch first, so the connection is busy again while these callers wake.
        if (next) sem_post(&next->wake);
        // The last touch of each job: its caller may be gone right after.
        for (std::size_t i = 0; i < count; ++i)
            if (batch[i] != &own) sem_post(&batch[i]->wake);
        if (ownRan) return;
        lock.lock();
    }
}

void WriteQueue::RunBatch(std::span<Job* const> batch) noexcept {
    // Every job ends with an error when the transaction as a whole is lost: what the jobs
    // that had succeeded wrote is not kept either.
    auto failAll = [&](std::exception_ptr error) {
        for (Job* job : batch) job->error = error;
    };
    std::lock_guard turn(m_Writer);
    try {
        m_Db.Prepare("BEGIN IMMEDIATE").Run();
    } catch (...) {
        failAll(std::current_exception());
        return;
    }
    // A job alone needs no savepoint: the transaction is its own, and rolls back with it.
    if (batch.size() == 1) {
        try {
            (*batch.front()->work)(m_Db);
            m_Db.Prepare("COMMIT").Run();
        } catch (...) {
            batch.front()->error = std::current_exception();
            try {
                m_Db.Prepare("ROLLBACK").Run();
            } catch (const DatabaseError&) {
                // SQLite may already have rolled back on its own; nothing is left to undo.
            }
        }
        return;
    }
    try {
        for (Job* job : batch) {
            m_Db.Prepare("SAVEPOINT request").Run();
            try {
                (*job->work)(m_Db);
                m_Db.Prepare("RELEASE request").Run();
            } catch (...) {
                job->error = std::current_exception();
                // Throws when SQLite has ended the transaction itself (after a disk error):
                // then the batch is lost, below.
                m_Db.Prepare("ROLLBACK TO request").Run();
                m_Db.Prepare("RELEASE request").Run();
            }
        }
        m_Db.Prepare("COMMIT").Run();
    } catch (...) {
        failAll(std::current_exception());
        try {
            m_Db.Prepare("ROLLBACK").Run();
        } catch (const DatabaseError&) {
            // SQLite may already have rolled back on its own; nothing is left to undo.
        }
    }
}

}  // namespace devserver
