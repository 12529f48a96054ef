// The whole-file lock every writer of a save takes; no Qt.
#pragma once

namespace arcsaga {

// Locks the whole open file for this open file description alone, twice: with flock and with an
// open-file-description lock (fcntl F_OFD_SETLK), so that programs using either kind (flock,
// fcntl, lockf) are kept out. 0, or the errno value of the failure; a lock someone else holds
// reads EWOULDBLOCK whichever way it was taken. A file system without record locks relies on
// the flock alone.
int LockExclusively(int fd);

}  // namespace arcsaga
