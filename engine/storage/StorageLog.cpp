#include "engine/storage/StorageLog.h"

#include <cstdio>
#include <string>

namespace engine {

void LogStorageError(std::string_view message) {
    // FIXME: route through Debug::LogError once the engine log exists, so that these lines
    // reach the log events and the test main's check for unexpected errors.
    std::string line(message);
    std::fprintf(stderr, "Error: %s\n", line.c_str());
}

}  // namespace engine
