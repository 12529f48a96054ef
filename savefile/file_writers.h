// Which other processes hold a file open for writing, read off the process table (/proc); no Qt.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace arcsaga {

// A process that has a file open for writing.
struct TFileWriter {
    std::string program;  // its name as the system shows it (ps), e.g. "wineserver"
    pid_t pid = 0;
};

// The processes other than this one that hold the file (device, inode) open for writing or for
// reading and writing, under any of its names (a hard link too), each once, in process-id order.
// Only what the user may inspect is seen: /proc/<pid>/fd and fdinfo of the user's own processes
// (every process for root); the others are passed over, as are processes that end while they are
// looked at. Never opens the files themselves, and asks no file system for attributes it would
// have to fetch (a dead network mount held by some process does not stall the look). A file
// written through a shared memory map whose descriptor was closed is not seen.
std::vector<TFileWriter> OtherWritersOf(dev_t device, ino_t inode);

}  // namespace arcsaga
