// flock and an OFD lock over the whole file.
#include "savefile/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

#include "savefile/retry_eintr.h"

namespace arcsaga {

int LockExclusively(int fd)
{
    if (RetryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0)
        return errno;

    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // l_start 0, l_len 0: from the start to any end
    if (RetryOnInterrupt([&] { return ::fcntl(fd, F_OFD_SETLK, &whole); }) == 0)
        return 0;
    switch (errno) {
    case EAGAIN:
    case EACCES: return EWOULDBLOCK;  // held by another program through fcntl or lockf
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP: return 0;  // a file system without record locks: the flock above still keeps others out
    default: return errno;
    }
}

}  // namespace arcsaga
