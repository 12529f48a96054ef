// Something held by another program: a forked child that takes it and waits to be released.
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace arcsaga::test {

// A child process runs `hold` (true when it holds what it should) and keeps what it took from
// the constructor's return to Release or the destructor. The child first closes every descriptor
// the fork gave it but standard input and output, so that it holds a file by its own open or
// lock alone, never by one of the test's (a run's own stream is open for writing).
class THeldByChild {
public:
    THeldByChild(const std::function<bool()>& hold, const std::string& what)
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
            KeepOnly(ready[1], release_[0]);
            const char held = hold() ? 1 : 0;
            if (::write(ready[1], &held, 1) != 1)
                ::_exit(2);
            char ignored;
            while (::read(release_[0], &ignored, 1) > 0) {
            }
            ::_exit(0);
        }
        pid_ = child_;
        ::close(ready[1]);
        ::close(release_[0]);
        char held = 0;
        const bool told = ::read(ready[0], &held, 1) == 1;
        ::close(ready[0]);
        if (!told || held != 1) {
            Release();
            throw std::runtime_error("the child could not " + what);
        }
    }
    ~THeldByChild() { Release(); }
    THeldByChild(const THeldByChild&) = delete;
    THeldByChild& operator=(const THeldByChild&) = delete;

    pid_t pid() const { return pid_; }  // kept after Release, for the texts that name it

    // Lets the child end, which drops what it holds, and waits for it.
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
    static void KeepOnly(int a, int b)
    {
        const unsigned low = static_cast<unsigned>(std::min(a, b));
        const unsigned high = static_cast<unsigned>(std::max(a, b));
        ::close_range(3, low - 1, 0);
        ::close_range(low + 1, high - 1, 0);
        ::close_range(high + 1, ~0u, 0);
    }

    pid_t child_ = -1;
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
};

}  // namespace arcsaga::test
