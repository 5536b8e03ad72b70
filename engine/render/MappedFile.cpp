/*
 * Open maps a whole regular file and hands its address and length to an object whose destructor
 * unmaps exactly that range.
 */
#include "engine/render/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::unique_ptr<MappedFile> MappedFile::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    void* data = MAP_FAILED;
    std::size_t size = 0;
    // mmap refuses a zero length, so an empty file leaves data at MAP_FAILED, as a directory does.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        size = static_cast<std::size_t>(status.st_size);
        data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    // The mapping keeps the file's pages reachable without the descriptor.
    ::close(fd);
    if (data == MAP_FAILED) return nullptr;
    // std::make_unique could not reach the private constructor.
    return std::unique_ptr<MappedFile>(new MappedFile(data, size));
}

MappedFile::~MappedFile() {
    ::munmap(m_Data, m_Size);
}

}  // namespace engine
