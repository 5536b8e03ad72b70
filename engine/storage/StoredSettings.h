// The per-install key-value store of int, float and string values. Every set is its own
// committed transaction, so a value survives the process being killed once the set has
// returned; Save() makes everything set so far durable against power loss. Each value
// carries its kind: reading a key stored as another kind gives the default.
// Thread-safe (one lock per store); lives as long as its owner keeps it.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class DataFolder;

// The store could not be opened at all (no permission, disk failure). A file that opens but
// is not a readable store is moved aside instead, and an empty store takes its place.
class StoredSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoredSetting {
    std::string key;
    std::variant<int, float, std::string> value;
};

class StoredSettings {
public:
    static constexpr std::string_view kFileName = "settings.db";

    // Opens or creates the store in `folder` under kFileName.
    explicit StoredSettings(const DataFolder& folder);
    // Opens or creates the store at `databaseFile`, whose folder must exist.
    explicit StoredSettings(std::filesystem::path databaseFile);
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // A set returns true once the value is committed. A failed write (disk full, I/O error)
    // is written to the error log and returns false; the previous value stays.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Forces what has been set to permanent storage. Returns false, with an error line in the
    // log, when the system could not confirm it.
    bool Save();

    // Every entry in key order, for inspection by tools and the automation driver.
    std::vector<StoredSetting> Entries() const;

    const std::filesystem::path& DatabaseFile() const { return m_DatabaseFile; }
    // The path a corrupt file was moved to when this store was opened; empty otherwise.
    const std::filesystem::path& MovedAsideFile() const { return m_MovedAsideFile; }

private:
    struct Connection;

    std::filesystem::path m_DatabaseFile;
    std::filesystem::path m_MovedAsideFile;
    std::unique_ptr<Connection> m_Connection;
};

}  // namespace engine
