/*
 * Puts whole files on disk with POSIX calls: the contents go to a temporary file beside the
 * target, are synced, and get the final name through a hard link. System call failures travel in
 * errno to one throwing helper, so cleanup must save and restore errno before calling it. The same
 * code finds unused names for files set aside and syncs folders.
 */
#include "engine/storage/FileWrite.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

namespace engine {
namespace {

[[noreturn]] void Fail(std::string_view what, const std::filesystem::path& file) {
    throw std::filesystem::filesystem_error(std::string(what), file, std::error_code(errno, std::generic_category()));
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

}  // namespace

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

bool CreateFileExclusively(const std::filesystem::path& file, std::string_view contents) {
    // Written under a private name first and then linked into place: link() never replaces
    // an existing file, and readers never see a partial one.
    std::string pattern = file.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // owner-only, unique per call
    std::filesystem::path temp = pattern;
    if (fd < 0) Fail("cannot create", temp);
    size_t written = 0;
    // write() may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset 4
    // with 6 left. Empty contents skip the loop and give an empty file.
    while (written < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            Fail("cannot write", temp);
        }
        written += static_cast<size_t>(n);
    }
    // Synced before the link, so that the final name never leads to contents still waiting to be
    // written.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        Fail("cannot write", temp);
    }
    int linked = ::link(temp.c_str(), file.c_str());
    // Kept at once, because the unlink() below may change errno.
    int linkErrno = errno;
    ::unlink(temp.c_str());
    if (linked != 0) {
        if (linkErrno == EEXIST) return false;
        errno = linkErrno;
        Fail("cannot create", file);
    }
    SyncFolder(file.parent_path());
    return true;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    std::string base = ".corrupt-" + UtcStamp();
    std::filesystem::path aside = WithSuffix(file, base);
    std::error_code error;
    // A store keeps its log under the same name plus "-wal"; neither may be taken.
    for (int n = 1; std::filesystem::exists(aside, error) || std::filesystem::exists(WithSuffix(aside, "-wal"), error);
         ++n) {
        // Built from the base again, so a second clash gives "-2" and not "-1-2".
        aside = WithSuffix(file, base + "-" + std::to_string(n));
    }
    return aside;
}

void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace engine
