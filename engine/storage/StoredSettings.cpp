#include "engine/storage/StoredSettings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/FileWrite.h"

namespace engine {
namespace {

// Stored beside each value; the numbers are part of the file format.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

// The file opened but is not a store we can use; the caller moves it aside.
struct UnusableStore {
    std::string reason;
};

bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

[[noreturn]] void FailOpen(const std::filesystem::path& file, sqlite3* db, int rc, std::string_view step) {
    std::string reason = std::string(step) + ": " + ErrorText(db, rc);
    if (IsCorruption(rc)) throw UnusableStore{reason};
    throw StoredSettingsError("stored settings: cannot open '" + file.string() + "': " + reason);
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : m_Handle(std::exchange(other.m_Handle, nullptr)) {}
    Statement& operator=(Statement&& other) noexcept {
        std::swap(m_Handle, other.m_Handle);
        return *this;
    }
    ~Statement() { sqlite3_finalize(m_Handle); }

    // Returns the result code; the statement stays empty on failure.
    int Prepare(sqlite3* db, std::string_view sql) {
        return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_Handle,
                                  nullptr);
    }
    sqlite3_stmt* Get() const { return m_Handle; }

private:
    sqlite3_stmt* m_Handle = nullptr;
};

// Resets the statement when the call that used it ends, so that no statement keeps a read
// transaction open between calls (that would stop checkpoints).
class StatementUse {
public:
    explicit StatementUse(const Statement& statement) : m_Handle(statement.Get()) {}
    ~StatementUse() {
        sqlite3_reset(m_Handle);
        sqlite3_clear_bindings(m_Handle);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* operator->() const { return m_Handle; }
    sqlite3_stmt* Get() const { return m_Handle; }

private:
    sqlite3_stmt* m_Handle;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would bind as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

// SQLite creates its files with the umask's permissions and gives the -wal and -shm files
// the mode of the database file, so creating that file owner-only first covers all three.
void CreatePrivateFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool created = fd >= 0;
    if (!created && errno == EEXIST) fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        throw StoredSettingsError("stored settings: cannot open '" + file.string() +
                                  "': " + std::generic_category().message(errno));
    }
    int chmodResult = ::fchmod(fd, 0600);
    int chmodErrno = errno;
    ::close(fd);
    if (chmodResult != 0) {
        throw StoredSettingsError("stored settings: cannot make '" + file.string() +
                                  "' private: " + std::generic_category().message(chmodErrno));
    }
    if (created) SyncFolder(file.parent_path());
}

// Moves the database and its write-ahead log aside together, so that the copy can still be
// opened for recovery and no stale log is replayed into the fresh store.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    std::filesystem::path aside = FreeAsideName(file);
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) {
        throw StoredSettingsError("stored settings: cannot move the unreadable '" + file.string() +
                                  "' aside: " + error.message());
    }
    std::filesystem::path wal = WithSuffix(file, "-wal");
    if (std::filesystem::exists(wal, error)) {
        std::filesystem::rename(wal, WithSuffix(aside, "-wal"), error);
        if (error) {
            throw StoredSettingsError("stored settings: cannot move '" + wal.string() + "' aside: " + error.message());
        }
    }
    // The shared-memory index holds nothing that is not in the log; it is rebuilt.
    std::filesystem::remove(WithSuffix(file, "-shm"), error);
    SyncFolder(file.parent_path());
    return aside;
}

}  // namespace

struct StoredSettings::Connection {
    sqlite3* db = nullptr;
    Statement get;
    Statement set;
    Statement has;
    Statement remove;
    Statement removeAll;
    Statement list;
    Statement checkpoint;
    std::mutex mutex;
    // True until a checkpoint has succeeded since the last write. Starts true: a log left by
    // a killed process may not have reached the disk yet.
    bool unsaved = true;

    // close_v2 waits for the statements, which are finalised after this body runs.
    ~Connection() { sqlite3_close_v2(db); }

    static std::unique_ptr<Connection> Open(const std::filesystem::path& file);

    // Steps a statement that changes the store, with the lock held. A failure is logged as
    // "could not <what>"; `what` names keys only, never values: the store holds the token.
    template <class Bind>
    bool Change(const Statement& statement, std::string_view what, Bind bind) {
        StatementUse use(statement);
        bind(use.Get());
        int rc = sqlite3_step(use.Get());
        if (rc != SQLITE_DONE) {
            Debug::LogError("stored settings: could not " + std::string(what) + ": " + ErrorText(db, rc));
            return false;
        }
        unsaved = true;
        return true;
    }

    template <class BindValue>
    bool Store(std::string_view key, Kind kind, BindValue bindValue) {
        return Change(set, "store '" + std::string(key) + "'", [&](sqlite3_stmt* s) {
            BindText(s, 1, key);
            sqlite3_bind_int(s, 2, static_cast<int>(kind));
            bindValue(s, 3);
        });
    }
};

std::unique_ptr<StoredSettings::Connection> StoredSettings::Connection::Open(const std::filesystem::path& file) {
    CreatePrivateFile(file);
    auto connection = std::make_unique<Connection>();
    int rc = sqlite3_open_v2(file.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3* db = connection->db;
    if (rc != SQLITE_OK) FailOpen(file, db, rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Until the file has passed the checks below, closing must not copy a log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto run = [&](std::string_view sql, std::string_view step) {
        Statement statement;
        int prepared = statement.Prepare(db, sql);
        if (prepared != SQLITE_OK) FailOpen(file, db, prepared, step);
        int stepped;
        while ((stepped = sqlite3_step(statement.Get())) == SQLITE_ROW) {
        }
        if (stepped != SQLITE_DONE) FailOpen(file, db, stepped, step);
    };
    auto firstText = [&](std::string_view sql, std::string_view step) {
        Statement statement;
        int prepared = statement.Prepare(db, sql);
        if (prepared != SQLITE_OK) FailOpen(file, db, prepared, step);
        int stepped = sqlite3_step(statement.Get());
        if (stepped != SQLITE_ROW) FailOpen(file, db, stepped, step);
        return ColumnText(statement.Get(), 0);
    };

    // Everything that can reject the file reads only, so a file that is moved aside is
    // moved exactly as it was found.
    // The full check, because the quick one does not notice keys out of order, which would
    // hide them from lookups while listings still show them. The store is small.
    std::string check = firstText("PRAGMA integrity_check", "checking integrity");
    if (check != "ok") throw UnusableStore{"integrity check: " + check};
    {
        Statement columns;
        int prepared = columns.Prepare(db, "SELECT name FROM pragma_table_info('stored_settings')");
        if (prepared != SQLITE_OK) FailOpen(file, db, prepared, "reading the layout");
        std::string names;
        int stepped;
        while ((stepped = sqlite3_step(columns.Get())) == SQLITE_ROW) {
            names += ColumnText(columns.Get(), 0) + " ";
        }
        if (stepped != SQLITE_DONE) FailOpen(file, db, stepped, "reading the layout");
        if (!names.empty() && names != "key kind value ") {
            throw UnusableStore{"unexpected layout: stored_settings has columns " + names};
        }
    }

    std::string mode = firstText("PRAGMA journal_mode=WAL", "switching to WAL");
    if (mode != "wal") {
        throw StoredSettingsError("stored settings: '" + file.string() +
                                  "' cannot use a write-ahead log (journal mode " + mode + ")");
    }
    // In WAL mode NORMAL keeps each commit safe from a killed process; Save() syncs.
    run("PRAGMA synchronous=NORMAL", "setting synchronous");
    run("CREATE TABLE IF NOT EXISTS stored_settings ("
        "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
        "creating the table");
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    auto prepare = [&](Statement& statement, std::string_view sql) {
        int prepared = statement.Prepare(db, sql);
        if (prepared != SQLITE_OK) FailOpen(file, db, prepared, "preparing statements");
    };
    prepare(connection->get, "SELECT kind, value FROM stored_settings WHERE key = ?1");
    prepare(connection->set,
            "INSERT INTO stored_settings (key, kind, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    prepare(connection->has, "SELECT 1 FROM stored_settings WHERE key = ?1");
    prepare(connection->remove, "DELETE FROM stored_settings WHERE key = ?1");
    prepare(connection->removeAll, "DELETE FROM stored_settings");
    prepare(connection->list, "SELECT key, kind, value FROM stored_settings ORDER BY key");
    prepare(connection->checkpoint, "PRAGMA wal_checkpoint(PASSIVE)");
    return connection;
}

StoredSettings::StoredSettings(const DataFolder& folder) : StoredSettings(folder.FilePath(kFileName)) {}

StoredSettings::StoredSettings(std::filesystem::path databaseFile) : m_DatabaseFile(std::move(databaseFile)) {
    try {
        m_Connection = Connection::Open(m_DatabaseFile);
        return;
    } catch (const UnusableStore& unusable) {
        // The failed connection is closed by now, so the files can be moved.
        m_MovedAsideFile = MoveAside(m_DatabaseFile);
        Debug::LogError("stored settings: '" + m_DatabaseFile.string() + "' is unreadable (" + unusable.reason +
                        "); moved it to '" + m_MovedAsideFile.string() + "' and opened an empty store");
    }
    try {
        m_Connection = Connection::Open(m_DatabaseFile);
    } catch (const UnusableStore& unusable) {
        throw StoredSettingsError("stored settings: a fresh store at '" + m_DatabaseFile.string() +
                                  "' is unusable: " + unusable.reason);
    }
}

StoredSettings::~StoredSettings() = default;

namespace {

// Runs `read` on the value column when `key` is stored with `kind`.
template <class Read>
void Lookup(sqlite3* db, const Statement& statement, std::string_view key, Kind kind, Read read) {
    StatementUse use(statement);
    BindText(use.Get(), 1, key);
    int rc = sqlite3_step(use.Get());
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(use.Get(), 0) == static_cast<int>(kind)) read(use.Get(), 1);
    } else if (rc != SQLITE_DONE) {
        Debug::LogError("stored settings: could not read '" + std::string(key) + "': " + ErrorText(db, rc));
    }
}

std::optional<int> ColumnInt(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return std::nullopt;
    sqlite3_int64 value = sqlite3_column_int64(statement, column);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<float> ColumnFloat(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_FLOAT:
            return static_cast<float>(sqlite3_column_double(statement, column));
        case SQLITE_NULL:
            // SQLite stores a NaN as NULL.
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return std::nullopt;
    }
}

}  // namespace

bool StoredSettings::SetInt(std::string_view key, int value) {
    std::lock_guard lock(m_Connection->mutex);
    return m_Connection->Store(key, Kind::Int, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, value); });
}

bool StoredSettings::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(m_Connection->mutex);
    // Every float is exact as a double, so the value reads back bit for bit.
    return m_Connection->Store(key, Kind::Float, [value](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, value); });
}

bool StoredSettings::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(m_Connection->mutex);
    return m_Connection->Store(key, Kind::String, [value](sqlite3_stmt* s, int i) { BindText(s, i, value); });
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(m_Connection->mutex);
    int result = defaultValue;
    Lookup(m_Connection->db, m_Connection->get, key, Kind::Int, [&](sqlite3_stmt* s, int i) {
        if (auto value = ColumnInt(s, i)) result = *value;
    });
    return result;
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(m_Connection->mutex);
    float result = defaultValue;
    Lookup(m_Connection->db, m_Connection->get, key, Kind::Float, [&](sqlite3_stmt* s, int i) {
        if (auto value = ColumnFloat(s, i)) result = *value;
    });
    return result;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(m_Connection->mutex);
    std::string result(defaultValue);
    Lookup(m_Connection->db, m_Connection->get, key, Kind::String, [&](sqlite3_stmt* s, int i) {
        if (sqlite3_column_type(s, i) == SQLITE_TEXT) result = ColumnText(s, i);
    });
    return result;
}

bool StoredSettings::HasKey(std::string_view key) const {
    std::lock_guard lock(m_Connection->mutex);
    StatementUse use(m_Connection->has);
    BindText(use.Get(), 1, key);
    int rc = sqlite3_step(use.Get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Debug::LogError("stored settings: could not look up '" + std::string(key) +
                        "': " + ErrorText(m_Connection->db, rc));
    }
    return rc == SQLITE_ROW;
}

bool StoredSettings::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_Connection->mutex);
    return m_Connection->Change(m_Connection->remove, "delete '" + std::string(key) + "'",
                                [&](sqlite3_stmt* s) { BindText(s, 1, key); });
}

bool StoredSettings::DeleteAll() {
    std::lock_guard lock(m_Connection->mutex);
    return m_Connection->Change(m_Connection->removeAll, "delete all keys", [](sqlite3_stmt*) {});
}

bool StoredSettings::Save() {
    std::lock_guard lock(m_Connection->mutex);
    if (!m_Connection->unsaved) return true;
    // A checkpoint syncs the log, copies it into the database file and syncs that file, so
    // afterwards the database file alone holds every committed value.
    StatementUse use(m_Connection->checkpoint);
    int rc = sqlite3_step(use.Get());
    if (rc != SQLITE_ROW) {
        Debug::LogError("stored settings: save failed: " + ErrorText(m_Connection->db, rc));
        return false;
    }
    int busy = sqlite3_column_int(use.Get(), 0);
    int logFrames = sqlite3_column_int(use.Get(), 1);
    int copiedFrames = sqlite3_column_int(use.Get(), 2);
    if (busy != 0 || logFrames != copiedFrames) {
        Debug::LogError("stored settings: save incomplete: another process holds '" + m_DatabaseFile.string() +
                        "' open");
        return false;
    }
    m_Connection->unsaved = false;
    return true;
}

std::vector<StoredSetting> StoredSettings::Entries() const {
    std::lock_guard lock(m_Connection->mutex);
    std::vector<StoredSetting> entries;
    StatementUse use(m_Connection->list);
    int rc;
    while ((rc = sqlite3_step(use.Get())) == SQLITE_ROW) {
        std::string key = ColumnText(use.Get(), 0);
        switch (static_cast<Kind>(sqlite3_column_int(use.Get(), 1))) {
            case Kind::Int:
                if (auto value = ColumnInt(use.Get(), 2)) entries.push_back({key, *value});
                break;
            case Kind::Float:
                if (auto value = ColumnFloat(use.Get(), 2)) entries.push_back({key, *value});
                break;
            case Kind::String:
                if (sqlite3_column_type(use.Get(), 2) == SQLITE_TEXT) {
                    entries.push_back({key, ColumnText(use.Get(), 2)});
                }
                break;
        }
    }
    if (rc != SQLITE_DONE) {
        Debug::LogError("stored settings: could not list the keys: " + ErrorText(m_Connection->db, rc));
    }
    return entries;
}

}  // namespace engine
