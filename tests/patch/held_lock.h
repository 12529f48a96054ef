// A lock on a file held by another program: a forked child that takes it one way and waits.
#pragma once

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A child process holds the lock from the constructor's return to the destructor. A child is
// needed for the process-owned kinds (fcntl, lockf): any close of the file in the locking
// process itself would drop them.
class THeldLock {
public:
    THeldLock(const std::string& path, TLockWay way)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0)
            throw std::runtime_error("pipe failed");
        child_ = ::fork();
        if (child_ < 0)
            throw std::runtime_error("fork failed");
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release_[1]);
            const char locked = Lock(path, way) ? 1 : 0;
            if (::write(ready[1], &locked, 1) != 1)
                ::_exit(2);
            char ignored;
            while (::read(release_[0], &ignored, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char locked = 0;
        const bool told = ::read(ready[0], &locked, 1) == 1;
        ::close(ready[0]);
        if (!told || locked != 1) {
            Release();
            throw std::runtime_error("the child could not lock " + path);
        }
    }
    ~THeldLock() { Release(); }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;

    // Lets the child end, which drops its lock, and waits for it.
    void Release()
    {
        if (child_ <= 0)
            return;
        ::close(release_[1]);
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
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

    pid_t child_ = -1;
    int release_[2] = {-1, -1};
};

}  // namespace arcsaga::test
