// The program's command line, `arcsaga-patch [FILE]`, answered before any window is made.
#pragma once

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <optional>
#include <vector>

namespace arcsaga {

struct TCommandLine {
    enum class TAction { Run, Help, Version, Saves, Wrong };

    QString program;        // the name it was started by, as typed
    QStringList arguments;  // the arguments after it
    TAction action = TAction::Run;
    QString file;     // Run: the save named, as an absolute path; empty when none
    QString problem;  // Wrong: what is wrong, in one line
    // Qt's standard options (-style fusion, -platform xcb, -reverse ...) as given, each with its
    // value; the program hands them to Qt.
    QStringList qtOptions;
    QString platformOption;    // the value of -platform; empty when not given
    QString displayOption;     // of -display
    QString pluginPathOption;  // of -platformpluginpath
};

// Reads the arguments; needs no application object.
TCommandLine ReadCommandLine(int argc, char** argv);

// Answers on the terminal what needs no window: the help and the version (stdout, exit code 0),
// the saves found (stdout, one line each; exit code 0, or 1 when none was found),
// a wrong argument (a short usage on stderr, 2), and a display the program cannot start on (one
// line on stderr, 1): none at all or an X server that does not answer (with the xvfb-run form of
// the same command), or Qt's plug-in for it missing (with the package to install). Nothing when
// the program is to start.
std::optional<int> AnswerOnTerminal(const TCommandLine& line);

// The platform the program starts Qt on (see StartPlatform), set for Qt in QT_QPA_PLATFORM.
void ChooseWindowPlatform(const TCommandLine& line);

// The line told when Qt's start of its platform fails all the same, with Qt's reason.
QString PlatformFailureLine(const TCommandLine& line, const QString& qtReason);

// The arguments handed to Qt: the program's name and Qt's options, and nothing of the program's
// own (a file named "-style" after "--" is not an option for Qt). Kept for the application's life.
class TQtArguments {
public:
    explicit TQtArguments(const TCommandLine& line);
    int& Count() { return count_; }
    char** Values() { return pointers_.data(); }

private:
    std::vector<QByteArray> words_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

// Makes the save named on the command line the last one chosen, so that the search screens
// open with it; a store that cannot be written is reported in the standard error box.
void ChooseStartFile(const TCommandLine& line);

}  // namespace arcsaga
