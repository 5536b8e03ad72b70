/*
 * Turns failures of SQLite calls into DatabaseError and keeps each connection's prepared
 * statements for reuse. Prepare lends out a Statement, whose destructor hands it back to the
 * connection's cache. A Transaction takes the shared writer lock, if its connection has one,
 * before SQLite's own write lock, and holds it until the commit or rollback is through. The pool
 * lends connections by Lease, so statements and transactions must be gone before the lease they
 * came from ends.
 */
#include "devserver/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace devserver {

namespace {

// What SQLite checkpoints after by default, when no hook of ours is set.
constexpr int kSqliteAutocheckpointFrames = 1000;

// The message lives in the connection, so this must run before another SQLite call on it replaces
// the text.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

// Three cases: a cached, idle statement is borrowed; a new text is prepared and cached; a text
// already borrowed is prepared again, outside the cache. m_InUse may point into the map because
// unordered_map entries stay in place when it grows.
Statement::Statement(Database& db, std::string_view sql) : m_Db(db.m_Db) {
    auto [entry, added] = db.m_Cache.try_emplace(std::string(sql));
    auto& cached = entry->second;
    if (!added && !cached.inUse) {
        m_Stmt = cached.stmt;
        cached.inUse = true;
        m_InUse = &cached.inUse;
        return;
    }
    if (sqlite3_prepare_v2(m_Db, sql.data(), static_cast<int>(sql.size()), &m_Stmt, nullptr) != SQLITE_OK) {
        // An entry left behind without a statement would be lent out as a null one the next time
        // this text is prepared.
        if (added) db.m_Cache.erase(entry);
        Fail(m_Db, "prepare failed");
    }
    if (added) {
        // The same text already borrowed (a nested use) gets a statement of its own instead.
        cached.stmt = m_Stmt;
        cached.inUse = true;
        m_InUse = &cached.inUse;
    }
}

Statement::~Statement() {
    if (m_InUse) {
        // Without the reset, a query abandoned before its last row would keep its read snapshot
        // open, and the next borrower could not bind.
        sqlite3_reset(m_Stmt);
        sqlite3_clear_bindings(m_Stmt);
        *m_InUse = false;
    } else {
        sqlite3_finalize(m_Stmt);
    }
}

Statement& Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_Stmt, index, value) != SQLITE_OK) Fail(m_Db, "bind failed");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before Step.
    if (sqlite3_bind_text(m_Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail(m_Db, "bind failed");
    }
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(m_Stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(m_Db, "step failed");
}

void Statement::Run() {
    while (Step()) {
    }
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(m_Stmt, column);
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(m_Stmt, column);
    // NULL and the empty string both come back empty; IsNull tells them apart.
    if (!text) return {};
    // The length is asked for after the text, since fetching the text may convert the value. Using
    // it keeps zero bytes inside the text.
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(m_Stmt, column)));
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(m_Stmt, column) == SQLITE_NULL;
}

namespace {

// The database holds every player's token. SQLite creates its file under the umask and gives
// new -wal and -shm files the database file's mode, so the file is made owner-only before it
// is opened; -wal and -shm files left by an earlier run are made so too.
void MakePrivate(const std::string& path) {
    if (path.empty() || path == ":memory:") return;  // no file
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw DatabaseError("cannot open database " + path + ": " + std::strerror(errno));
    // The mode given to open counts only for a file it creates; one that already exists is
    // narrowed here.
    int result = ::fchmod(fd, 0600);
    // Saved at once, because close may overwrite errno.
    int error = errno;
    ::close(fd);
    if (result != 0) throw DatabaseError("cannot make database " + path + " private: " + std::strerror(error));
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string companion = path + suffix;
        // A missing companion is normal: a new database has neither file.
        if (::chmod(companion.c_str(), 0600) != 0 && errno != ENOENT) {
            throw DatabaseError("cannot make " + companion + " private: " + std::strerror(errno));
        }
    }
}

}  // namespace

Database::Database(const std::string& path, std::mutex* writer) : m_Writer(writer) {
    MakePrivate(path);
    // NOMUTEX drops SQLite's own locking of the connection, which relies on one thread using it at
    // a time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_Db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed. The text is therefore copied first.
        std::string message = "cannot open database " + path + ": " + (m_Db ? sqlite3_errmsg(m_Db) : "out of memory");
        sqlite3_close(m_Db);
        throw DatabaseError(message);
    }
    // Set before the script, so that the switch to WAL also waits up to 10 seconds for a lock.
    sqlite3_busy_timeout(m_Db, 10000);
    ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database() {
    // sqlite3_close refuses a connection that still has statements, so the cache is emptied first.
    for (auto& [sql, cached] : m_Cache) sqlite3_finalize(cached.stmt);
    sqlite3_close(m_Db);
}

void Database::ExecScript(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("script failed: " + message);
    }
}

int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(m_Db);
}

int Database::Changes() const {
    return sqlite3_changes(m_Db);
}

// Runs on the committing thread, inside the COMMIT, so the writer lock is still held. The returned
// code becomes the result of that commit.
int Database::CommitHook(void* self, sqlite3*, const char*, int logFrames) {
    static_cast<Database*>(self)->m_OnCommit(logFrames);
    return SQLITE_OK;
}

// SQLite has one slot for both the hook and its automatic checkpoint: setting either replaces the
// other. An empty hook therefore brings the automatic checkpoint back.
void Database::OnCommit(std::function<void(int logFrames)> hook) {
    m_OnCommit = std::move(hook);
    if (m_OnCommit)
        sqlite3_wal_hook(m_Db, &Database::CommitHook, this);
    else
        sqlite3_wal_autocheckpoint(m_Db, kSqliteAutocheckpointFrames);
}

bool Database::CopyLog() {
    int rc = sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_BUSY) return false;
    if (rc != SQLITE_OK) Fail(m_Db, "checkpoint failed");
    return true;
}

Transaction::Transaction(Database& db)
    : m_Turn(db.m_Writer ? std::unique_lock<std::mutex>(*db.m_Writer) : std::unique_lock<std::mutex>()), m_Db(db) {
    // If this throws, the destructor does not run, but m_Turn is already built and gives the lock
    // back. The mutex is not recursive, so a thread must not open a second transaction on a
    // connection sharing it while the first is open.
    m_Db.Prepare("BEGIN IMMEDIATE").Run();
}

Transaction::~Transaction() {
    if (m_Done) return;
    try {
        m_Db.Prepare("ROLLBACK").Run();
    } catch (const DatabaseError&) {
        // SQLite may already have rolled back on its own after an error; nothing is left to undo.
    }
}

void Transaction::Commit() {
    m_Db.Prepare("COMMIT").Run();
    m_Done = true;
    // Lets the next writer start now instead of when this object goes out of scope.
    if (m_Turn.owns_lock()) m_Turn.unlock();
}

ConnectionPool::ConnectionPool(std::string path, int size) {
    // Every connection is opened up front, so a bad path fails here and not in Acquire. With a
    // size below 1, Acquire would wait forever.
    for (int i = 0; i < size; ++i) m_Idle.push_back(std::make_unique<Database>(path, &m_Writer));
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_lock lock(m_Mutex);
    m_Free.wait(lock, [this] { return !m_Idle.empty(); });
    // The connection returned last goes out first, which favours one whose statement cache is
    // already filled.
    auto db = std::move(m_Idle.back());
    m_Idle.pop_back();
    return Lease(*this, std::move(db));
}

void ConnectionPool::Release(std::unique_ptr<Database> db) {
    {
        std::lock_guard lock(m_Mutex);
        m_Idle.push_back(std::move(db));
    }
    m_Free.notify_one();
}

ConnectionPool::Lease::~Lease() {
    // A moved-from lease holds no connection and returns nothing. The pool must outlive its
    // leases.
    if (m_Db) m_Pool->Release(std::move(m_Db));
}

}  // namespace devserver
