// Mapping a file read-only, and reading the map with bus errors turned into stream errors.
#include "platform/file_map.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace arcsaga {

namespace {

// The read under way on this thread: where to return to and the bytes it may fault on.
struct TGuardedRead {
    sigjmp_buf back;
    const std::uint8_t* low;
    const std::uint8_t* high;
};
thread_local TGuardedRead* t_read = nullptr;

void OnBusError(int signal, siginfo_t* info, void*)
{
    const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
    if (t_read != nullptr && at >= t_read->low && at < t_read->high)
        siglongjmp(t_read->back, 1);
    // Not a page of the map being read: the system's own handling, as if we had never looked.
    std::signal(signal, SIG_DFL);
}

// Puts the bus-error handler in place for its lifetime and the one before it back at the end.
class TBusErrorHandler {
public:
    TBusErrorHandler()
    {
        struct sigaction ours {};
        ours.sa_sigaction = OnBusError;
        ours.sa_flags = SA_SIGINFO;
        sigemptyset(&ours.sa_mask);
        ::sigaction(SIGBUS, &ours, &previous_);
    }
    ~TBusErrorHandler() { ::sigaction(SIGBUS, &previous_, nullptr); }
    TBusErrorHandler(const TBusErrorHandler&) = delete;
    TBusErrorHandler& operator=(const TBusErrorHandler&) = delete;

private:
    struct sigaction previous_ {};
};

}  // namespace

TFileMap::TFileMap(const TFileStream& file, std::size_t size) : path_(file.path()), size_(size)
{
    if (size == 0)
        return;
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.Descriptor("map"), 0);
    if (at == MAP_FAILED) {
        const int code = errno;
        throw EFileStreamError("cannot map \"" + path_ + "\": " + std::strerror(code), code);
    }
    data_ = static_cast<const std::uint8_t*>(at);
}

TFileMap::~TFileMap()
{
    if (data_ != nullptr)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

void TFileMap::Read(const std::function<void()>& read) const
{
    TGuardedRead guard{};
    guard.low = data_;
    guard.high = data_ + size_;
    TGuardedRead* const outer = t_read;
    const TBusErrorHandler handler;
    if (sigsetjmp(guard.back, 1) != 0) {
        t_read = outer;
        throw EFileStreamError("cannot read \"" + path_ + "\": it was shortened while it was read", EIO);
    }
    t_read = &guard;
    try {
        read();
    } catch (...) {
        t_read = outer;
        throw;
    }
    t_read = outer;
}

void TFileMap::Prefetch(std::size_t from, std::size_t to) const
{
    if (data_ == nullptr || from >= to || from >= size_)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t start = from - from % page;
    const std::size_t end = to < size_ ? to : size_;
    // Only advice: a system that does not take it reads the pages when they are touched.
    ::madvise(const_cast<std::uint8_t*>(data_ + start), end - start, MADV_WILLNEED);
}

}  // namespace arcsaga
