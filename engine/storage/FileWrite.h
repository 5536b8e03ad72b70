// Plain file writing for files in the data folder that must never be half-written or
// silently replaced: identifiers, stores that are moved aside. Any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Creates `file` owner-only with `contents`, durably, unless it exists already. The file
// appears complete or not at all, even when another process races to create it. Returns
// false when the file existed; throws std::filesystem::filesystem_error on other failures.
bool CreateFileExclusively(const std::filesystem::path& file, std::string_view contents);

// A name beside `file` that nothing uses yet, for keeping an unreadable file:
// "<file>.corrupt-<UTC time>", with "-<n>" added when that is taken.
std::filesystem::path FreeAsideName(const std::filesystem::path& file);

// `file` with `suffix` appended to its last component ("x.db" + "-wal" is "x.db-wal").
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix);

// Makes the creation, removal and renaming of files in `folder` durable.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace engine
