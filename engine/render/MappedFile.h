// A file mapped read-only into memory for as long as the object lives, for libraries that read
// a file in many small pieces (FreeType reading a font's tables and glyphs): they then read
// memory instead of making a seek and a read for each piece. The pages come in as they are
// first touched. Reading is thread-safe; the mapping ends with the object.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class MappedFile {
public:
    // Nothing when the file cannot be opened or mapped, or is empty.
    static std::unique_ptr<MappedFile> Open(const std::string& path);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* Data() const { return m_Data; }
    std::size_t Size() const { return m_Size; }

private:
    MappedFile(void* data, std::size_t size) : m_Data(data), m_Size(size) {}

    void* m_Data;
    std::size_t m_Size;
};

}  // namespace engine
