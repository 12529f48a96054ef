// Keeps a bad history file under a new name beside it, so that a new one can take its place.
#pragma once

#include <chrono>
#include <string>

namespace arcsaga {

// Renames path to "<path>.corrupt-YYYYMMDD-HHMMSS" (local time of when), adding "-2", "-3", ...
// while that name is taken, and moves its journal files ("-journal", "-wal", "-shm") along under
// the new name, so that no stale journal is applied to the new file. Never replaces an existing
// file. Returns the new name; throws std::filesystem::filesystem_error when a rename fails.
std::string MoveHistoryAside(const std::string& path, std::chrono::system_clock::time_point when);

}  // namespace arcsaga
