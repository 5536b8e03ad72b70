// Copies the database's write-ahead log into the database file on a thread of its own, while
// the writer goes on writing. The writer still checkpoints itself once the log is long, as
// only the writer can copy all of it and so let the log start over; with this thread ahead
// of it, that checkpoint finds little left to copy and to flush to the disk, and the batch
// it ends waits for that little alone. Nudge from any thread; the destructor stops it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "devserver/Database.h"

namespace devserver {

class LogCopier {
public:
    explicit LogCopier(const std::string& path);
    ~LogCopier();
    LogCopier(const LogCopier&) = delete;
    LogCopier& operator=(const LogCopier&) = delete;

    // Asks for a pass soon; costs nothing more while one is already asked for.
    void Nudge();
    // Passes made, for tests.
    int Passes() const;

private:
    void Loop();

    Database m_Db;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Asked = false;
    bool m_Stopping = false;
    int m_Passes = 0;
    std::thread m_Thread;  // last: starts once everything above is ready
};

}  // namespace devserver
