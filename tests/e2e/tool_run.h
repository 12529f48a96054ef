// Test support for the end-to-end tests: running a program to its end and keeping its outputs,
// and the files an installation of the program lays out.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace arcsaga::test {

struct ToolRun {
    bool finished = false;
    int exitCode = -1;  // -1 also when the program crashed or was killed
    QString out;
    QString err;
};

inline constexpr int kToolTimeoutMs = 60000;

// Runs a program to its end (killed after the timeout) and keeps its outputs.
ToolRun RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                const QString& folder = {}, int timeoutMs = kToolTimeoutMs);

// The exit and both outputs, for a failure message.
std::string Describe(const ToolRun& run);

// This environment without any display: no X11, no Wayland, no platform chosen for Qt.
QProcessEnvironment WithoutDisplay();

// The tools an X road (tests/e2e/*_road.sh) needs that are missing, by name; empty when all are
// there.
QString MissingRoadTool();

// The environment of a road through the program on its own X server, its home in folder: HOME
// and the XDG data and config folders there, a private runtime folder made there, no display (the
// road starts its own), and ROAD_LOG, where the program's output goes. Empty when the runtime
// folder cannot be made.
QProcessEnvironment RoadEnvironment(const QString& folder);

// The files `cmake --install` lays out under its prefix and the Debian package under /usr.
QStringList InstalledFiles();

}  // namespace arcsaga::test
