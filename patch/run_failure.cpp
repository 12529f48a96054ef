// The failure kind of an open that the system refused.
#include "patch/run_failure.h"

#include <cerrno>

namespace arcsaga {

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
