// The persistent data folder: where the game keeps what must outlive the process (stored
// settings, the device identity, log files). Immutable once built; safe to share between
// threads.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolder {
public:
    // Uses `root` as given (tests pass a fresh temporary folder). The folder is created when
    // missing, readable only by its owner; throws DataFolderError when it cannot be.
    explicit DataFolder(std::filesystem::path root);

    // The desktop location: $XDG_DATA_HOME/<applicationName>, or
    // ~/.local/share/<applicationName> when XDG_DATA_HOME is unset, empty or relative.
    static std::filesystem::path DefaultPath(std::string_view applicationName);
    static DataFolder ForApplication(std::string_view applicationName);

    const std::filesystem::path& Path() const { return m_Root; }
    // The folder as text without a trailing separator, so "/outLog.txt" can be appended.
    std::string PathText() const { return m_Root.string(); }
    // A file directly inside the folder. Throws DataFolderError for a name that is empty or
    // would leave the folder ("a/b", "..").
    std::filesystem::path FilePath(std::string_view fileName) const;

private:
    std::filesystem::path m_Root;
};

}  // namespace engine
