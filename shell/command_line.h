// The program's command line, `arcsaga-patch [FILE]`, answered before any window is made.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace arcsaga {

struct TCommandLine {
    enum class TAction { Run, Help, Version, Wrong };

    QString program;        // the name it was started by, as typed
    QStringList arguments;  // the arguments after it
    TAction action = TAction::Run;
    QString file;     // Run: the save named, as an absolute path; empty when none
    QString problem;  // Wrong: what is wrong, in one line
};

// Reads the arguments; needs no application object.
TCommandLine ReadCommandLine(int argc, char** argv);

// Answers on the terminal what needs no window: the help and the version (stdout, exit code 0),
// a wrong argument (a short usage on stderr, 2), no display to start on (one line on stderr with
// the xvfb-run form of the same command, 1). Nothing when the program is to start.
std::optional<int> AnswerOnTerminal(const TCommandLine& line);

// Makes the save named on the command line the last one chosen, so that the search screens
// open with it; a store that cannot be written is reported in the standard error box.
void ChooseStartFile(const TCommandLine& line);

}  // namespace arcsaga
