// The net under the start of Qt's windowing platform: Qt ends a start that fails with a fatal
// message and an abort; the program ends instead with one line of its own and exit code 1.
#pragma once

#include <QString>
#include <functional>

namespace arcsaga {

class TPlatformStartGuard {
public:
    // From now until the guard ends, Qt's messages are held back; a fatal one prints
    // line(its first line) and a line end on standard error, and ends the process with 1.
    explicit TPlatformStartGuard(std::function<QString(const QString& qtReason)> line);
    // Passes the messages held back on to the handler that was there before.
    ~TPlatformStartGuard();
    TPlatformStartGuard(const TPlatformStartGuard&) = delete;
    TPlatformStartGuard& operator=(const TPlatformStartGuard&) = delete;
};

}  // namespace arcsaga
