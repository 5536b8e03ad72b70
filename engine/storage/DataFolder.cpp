/*
 * Settles where the game's persistent folder is, makes sure it exists and builds paths to files
 * directly inside it. ForApplication joins the steps: DefaultPath checks the name and takes the
 * base from the environment or HomeFolder, then the constructor normalises the path and creates
 * the folder. Failures to do so surface as DataFolderError.
 */
#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {
namespace {

bool IsPlainName(std::string_view name) {
    // A slash could lead out of the folder, and an absolute right-hand side of `/` would replace
    // the base path altogether; a NUL would cut the name short in system calls.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    // A service started without HOME still has a password-file entry.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry also returns 0, but with `found` null. The strings of `entry` may point into
    // `buffer`, so the path is copied out on return.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    throw DataFolderError("data folder: cannot find the home folder (HOME is unset)");
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path root) : m_Root(std::move(root)) {
    if (m_Root.empty()) throw DataFolderError("data folder: the path is empty");
    m_Root = m_Root.lexically_normal();
    if (m_Root.has_filename() == false && m_Root != m_Root.root_path()) {
        m_Root = m_Root.parent_path();  // "dir/" normalises to "dir/"; drop the separator
    }
    std::error_code error;
    if (std::filesystem::is_directory(m_Root, error)) return;
    // Parents follow the umask like any folder the user owns; only the folder of the game
    // itself is kept private.
    if (m_Root.has_parent_path()) std::filesystem::create_directories(m_Root.parent_path(), error);
    // EEXIST passes because another process may have made the folder since the check above; the
    // test below still rejects a plain file of that name. If the parents could not be created,
    // mkdir fails and reports it here.
    if (::mkdir(m_Root.c_str(), 0700) != 0 && errno != EEXIST) {
        throw DataFolderError("data folder: cannot create '" + m_Root.string() +
                              "': " + std::generic_category().message(errno));
    }
    if (!std::filesystem::is_directory(m_Root, error)) {
        throw DataFolderError("data folder: '" + m_Root.string() + "' is not a folder");
    }
}

std::filesystem::path DataFolder::DefaultPath(std::string_view applicationName) {
    if (!IsPlainName(applicationName)) {
        throw DataFolderError("data folder: invalid application name '" + std::string(applicationName) + "'");
    }
    // Relative values of XDG_DATA_HOME are invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base =
        (xdg != nullptr && xdg[0] == '/') ? std::filesystem::path(xdg) : HomeFolder() / ".local" / "share";
    return base / std::string(applicationName);
}

DataFolder DataFolder::ForApplication(std::string_view applicationName) {
    return DataFolder(DefaultPath(applicationName));
}

std::filesystem::path DataFolder::FilePath(std::string_view fileName) const {
    if (!IsPlainName(fileName)) {
        throw DataFolderError("data folder: invalid file name '" + std::string(fileName) + "'");
    }
    return m_Root / std::string(fileName);
}

}  // namespace engine
