// The failure kind of an open that the system refused.
#include "savefile/run_failure.h"

#include <cerrno>
#include <exception>

#include "savefile/file_stream.h"

namespace arcsaga {

// Carries an errno value from the file stream error being handled into an ERunFailure, and from
// there into the plain TRunFailure.
int HandledErrorCode()
{
    const std::exception_ptr handled = std::current_exception();
    if (!handled)
        return 0;
    try {
        // An exception_ptr does not show its type; only a rethrow lets the catch clauses tell it.
        std::rethrow_exception(handled);
    } catch (const EFileStreamError& error) {
        return error.code();
    } catch (...) {
        return 0;
    }
}

TRunFailure FailureOf(const ERunFailure& error)
{
    // Filled by position: keep to the order of TRunFailure's members.
    return {error.kind(), error.what(), error.code(), error.keptCopy(), error.writers()};
}

TFailureKind KindOfOpenError(int code)
{
    switch (code) {
    case EWOULDBLOCK: return TFailureKind::Locked;
    case EACCES:
    case EPERM:
    case EROFS: return TFailureKind::NoPermission;
    default: return TFailureKind::OpenFailed;
    }
}

}  // namespace arcsaga
