// Whether anything opened a file since it was last asked: an inotify watch on the file's inode
// for opens, by any process and under any of its names.
#pragma once

#include "savefile/file_stream.h"

namespace arcsaga {

class TOpenWatch {
public:
    // Watches the open file (the file itself, not a name that could come to name another). A
    // watch the system cannot give (no inotify, its limits reached, no /proc to name the
    // descriptor by, a file that is not open) watches nothing, and OpenedSinceAsked then always
    // says true.
    explicit TOpenWatch(const TFileStream& file);
    ~TOpenWatch();
    TOpenWatch(const TOpenWatch&) = delete;
    TOpenWatch& operator=(const TOpenWatch&) = delete;

    // Whether the file was opened since the last call (the first: since the watch began), and
    // takes what the watch was told. Also true whenever the watch cannot tell: it was never set,
    // its queue overflowed, the watch ended (the file system went away), or it cannot be read.
    // Opens made through descriptors held from before the watch began are not opens.
    bool OpenedSinceAsked();

private:
    int fd_ = -1;  // the inotify instance, -1 without a watch
};

}  // namespace arcsaga
