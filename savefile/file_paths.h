// What a path names, and the file-system operations on paths beside the file stream; no Qt.
// Each operation throws EFileStreamError with the system's reason.
#pragma once

#include <string>
#include <sys/stat.h>
#include <vector>

#include "savefile/file_error.h"

namespace arcsaga {

// What a path names, links followed.
enum class TPathKind { Missing, Regular, Other };  // Other: a folder, a FIFO, a device, ...
TPathKind KindOfPath(const std::string& path);

// The parts of a path: the folder holding it ("." for a bare name) and its last name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

bool IsRegularFile(const std::string& path);                      // exists and is no directory etc.
struct stat StatPath(const std::string& path);                    // stat, following links
struct stat LinkStatPath(const std::string& path);                // lstat: a link itself
std::string RealPathOf(const std::string& path);                  // absolute, every link resolved
void RenameFile(const std::string& from, const std::string& to);  // replaces `to` atomically
// A second name for the file at `from` (a hard link); never replaces an existing `to`.
void LinkFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
void SyncFolderOf(const std::string& path);                         // fsync of the folder holding path
std::vector<std::string> NamesInFolder(const std::string& folder);  // without "." and ".."
// Removes the regular file at path unless another opener holds a lock on it of any kind (flock,
// fcntl or lockf), taking both kinds of lock itself first so that no one can lock it in between.
// False when it was held and left.
bool RemoveUnlessLocked(const std::string& path);

}  // namespace arcsaga
