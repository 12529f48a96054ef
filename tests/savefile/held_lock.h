// A lock on a file held by another program: a child that takes it one way and waits.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "held_by_child.h"

namespace arcsaga::test {

enum class TLockWay { Flock, Fcntl, OfdLock, Lockf };

inline const char* NameOf(TLockWay way)
{
    switch (way) {
    case TLockWay::Flock: return "Flock";
    case TLockWay::Fcntl: return "Fcntl";
    case TLockWay::OfdLock: return "OfdLock";
    case TLockWay::Lockf: return "Lockf";
    }
    return "Unknown";
}

// A child process holds the lock from the constructor's return to Release or the destructor. A
// child is needed for the process-owned kinds (fcntl, lockf): any close of the file in the
// locking process itself would drop them.
class THeldLock : public THeldByChild {
public:
    THeldLock(const std::string& path, TLockWay way)
        : THeldByChild([&] { return Lock(path, way); }, "lock " + path)
    {
    }

private:
    static bool Lock(const std::string& path, TLockWay way)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        switch (way) {
        case TLockWay::Flock: return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        case TLockWay::Fcntl: return ::fcntl(fd, F_SETLK, &whole) == 0;
        case TLockWay::OfdLock: return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
        case TLockWay::Lockf: return ::lockf(fd, F_TLOCK, 0) == 0;
        }
        return false;
    }
};

}  // namespace arcsaga::test
