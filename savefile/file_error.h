// The failure of a file operation: its text names the file and the system's reason; no Qt.
#pragma once

#include <stdexcept>
#include <string>

namespace arcsaga {

class EFileStreamError : public std::runtime_error {
public:
    explicit EFileStreamError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code)
    {
    }
    int code() const { return code_; }  // the errno value, 0 when the system reported none

private:
    int code_;
};

// Throws "cannot <action> "<path>": <the system's reason for code>"; EWOULDBLOCK reads
// "locked by another program".
[[noreturn]] void FailFile(const char* action, const std::string& path, int code);
// The same with a reason of our own, and code 0.
[[noreturn]] void FailFileWith(const char* action, const std::string& path, const char* reason);

}  // namespace arcsaga
