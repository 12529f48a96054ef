// The inotify watch for opens of one file.
#include "savefile/open_watch.h"

#include <cerrno>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

#include "savefile/retry_eintr.h"

namespace arcsaga {

TOpenWatch::TOpenWatch(const TFileStream& file)
{
    if (!file.IsOpen())
        return;
    const int fd = file.fd_;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        return;
    // The descriptor's name in /proc leads to the open file itself, whatever its path names now.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::inotify_add_watch(watch, self.c_str(), IN_OPEN) < 0) {
        ::close(watch);
        return;
    }
    fd_ = watch;
}

TOpenWatch::~TOpenWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TOpenWatch::OpenedSinceAsked()
{
    if (fd_ < 0)
        return true;
    // Only opens are asked for; any other event the kernel sends of its own (the queue's
    // overflow, the watch's end) means that the watch can no longer tell, and counts as one.
    bool told = false;
    alignas(struct inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = RetryOnInterrupt([&] { return ::read(fd_, events, sizeof events); });
        if (got > 0) {
            told = true;
            continue;
        }
        if (got < 0 && errno == EAGAIN)
            return told;
        return true;  // a watch that cannot be read tells nothing
    }
}

}  // namespace arcsaga
