// The one retry of a system call that a signal interrupted.
#pragma once

#include <cerrno>

namespace arcsaga {

// Calls `call` until it returns something other than a failure (a negative value) with errno
// EINTR, and returns that last result; errno stays as the call left it.
template <typename Call>
auto RetryOnInterrupt(Call call) -> decltype(call())
{
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

}  // namespace arcsaga
