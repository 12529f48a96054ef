// The texts of failed file operations.
#include "savefile/file_error.h"

#include <cerrno>
#include <cstring>

namespace arcsaga {

// Builds the message of a failed file operation and throws it as EFileStreamError; FailFile keeps
// the errno value for callers to test, FailFileWith leaves it 0.
void FailFile(const char* action, const std::string& path, int code)
{
    const std::string reason = (code == EWOULDBLOCK) ? "locked by another program" : std::strerror(code);
    throw EFileStreamError(std::string("cannot ") + action + " \"" + path + "\": " + reason, code);
}

void FailFileWith(const char* action, const std::string& path, const char* reason)
{
    throw EFileStreamError(std::string("cannot ") + action + " \"" + path + "\": " + reason);
}

}  // namespace arcsaga
