// A thin RAII layer over the SQLite C API: a connection, prepared statements with bound
// parameters, an immediate transaction and a small pool of connections. A connection and its
// statements belong to one thread at a time; the pool hands them out. The pool's connections
// write one at a time, in turn, through the pool's writer lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database;

// A statement borrowed from its connection's cache: parsing SQL costs more than running the
// small statements of a request, so each text is prepared once per connection. The borrow
// ends (reset, bindings cleared) when the Statement goes.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as SQLite counts them.
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }

    // True while a row is available; false when the statement has finished.
    bool Step();
    // Runs a statement that returns no rows (or whose rows are ignored).
    void Run();

    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* m_Db;
    sqlite3_stmt* m_Stmt = nullptr;
    bool* m_InUse = nullptr;  // the cache entry's flag; null for a statement of its own
};

class Database {
public:
    // Opens (creating when needed) the database file in WAL mode with a busy timeout, so
    // concurrent writers wait for each other instead of failing. Transactions of connections
    // that share `writer` take it first, so they queue on it rather than on SQLite's lock.
    explicit Database(const std::string& path, std::mutex* writer = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // For schema scripts only: runs text without parameters.
    void ExecScript(const char* sql);
    Statement Prepare(std::string_view sql) { return Statement(*this, sql); }
    int64_t LastInsertId() const;
    int Changes() const;

    // Called after each commit of this connection with the length of the write-ahead log in
    // frames, in place of SQLite's own checkpoint after a commit: a hook that wants one calls
    // CopyLog itself. The hook must not throw.
    void OnCommit(std::function<void(int logFrames)> hook);
    // Copies what it can of the write-ahead log into the database file without waiting for
    // any lock (a passive checkpoint); once all of it is copied, the next write transaction
    // starts the log over from its beginning. False when another connection was copying.
    bool CopyLog();

private:
    friend class Statement;
    friend class Transaction;
    static int CommitHook(void* self, sqlite3* db, const char* name, int logFrames);
    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };

    sqlite3* m_Db = nullptr;
    std::mutex* m_Writer = nullptr;
    std::unordered_map<std::string, CachedStatement> m_Cache;
    std::function<void(int)> m_OnCommit;
};

// BEGIN IMMEDIATE takes the write lock up front: every request may write, and taking the
// lock late would let two readers deadlock on their upgrade. Rolls back unless committed.
// A connection of a pool first takes the pool's writer lock: SQLite's own busy wait sleeps
// in steps of up to 100 ms, which put whole sleeps into the time of a request under load,
// while a mutex hands the turn straight to the next writer. Reads outside transactions do
// not wait for it (WAL).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    std::unique_lock<std::mutex> m_Turn;  // released after the transaction has ended
    Database& m_Db;
    bool m_Done = false;
};

class ConnectionPool {
public:
    ConnectionPool(std::string path, int size);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Database> db) : m_Pool(&pool), m_Db(std::move(db)) {}
        Lease(Lease&& other) noexcept = default;
        ~Lease();
        Database& operator*() { return *m_Db; }
        Database* operator->() { return m_Db.get(); }

    private:
        ConnectionPool* m_Pool;
        std::unique_ptr<Database> m_Db;
    };

    // Blocks until a connection is free.
    Lease Acquire();
    // Taken by the transactions of the pool's connections; a WriteQueue of the same file
    // takes it for each of its batches.
    std::mutex& WriterLock() { return m_Writer; }

private:
    void Release(std::unique_ptr<Database> db);

    std::mutex m_Mutex;
    std::condition_variable m_Free;
    std::mutex m_Writer;  // declared before the connections that point at it
    std::vector<std::unique_ptr<Database>> m_Idle;
};

}  // namespace devserver
