// Where storage and platform code report failures that the caller does not see as an
// error (a store moved aside, a flush that did not complete). Any thread.
#pragma once

#include <string_view>

namespace engine {

// Writes one error line to the engine's log.
void LogStorageError(std::string_view message);

}  // namespace engine
