// The command line: options, the save file, and the answers given on the terminal.
#include "shell/command_line.h"

#include <QDir>
#include <QRegularExpression>

#include <exception>
#include <cstdlib>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

#include "launchers/folder_reader.h"
#include "launchers/save_listing.h"
#include "launchers/save_places.h"
#include "launchers/save_search.h"
#include "platform/application.h"
#include "platform/display_check.h"
#include "platform/last_save.h"
#include "platform/path_bytes.h"
#include "screens/unused_file_text.h"

namespace arcsaga {

namespace {

const char* const kName = "arcsaga-patch";
const char* const kUsage = "Usage: arcsaga-patch [FILE]\n       arcsaga-patch --saves\n";
const char* const kHelp =
    "Changes a realm's national power or a general's status in a save file (avsave*.dat) of\n"
    "the game ARCVALE SAGA ～ミレナ覚醒～. The program's windows are in Japanese.\n"
    "\n"
    "  FILE           a save file; the search screens open with it chosen\n"
    "  --saves        list the saves found where Wine, Steam (Proton), Lutris, Bottles\n"
    "                 and Heroic keep games, newest first, one a line: the time saved\n"
    "                 (ISO 8601), the launcher, the place and the path, separated by\n"
    "                 tabs; exit 0 when a save was found, 1 when none; a launcher's\n"
    "                 file that could not be read is named on standard error\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "Qt's standard options, such as -style NAME, -platform NAME or -display DISPLAY,\n"
    "are passed to Qt.\n"
    "\n"
    "It needs a display (X11, or Wayland with the package qt6-wayland). Without one,\n"
    "start it on a virtual X server:\n"
    "  xvfb-run -a arcsaga-patch [FILE]\n"
    "The manual page arcsaga-patch(1) tells more.\n";

// Qt's standard options as QGuiApplication, QApplication and the X11 plug-in read them, and how
// each takes its value: the next argument ("-style fusion"), also joined ("-style=fusion"), or
// joined only ("-qmljsdebugger=port:1234").
enum class TQtValue { None, Next, NextOrJoined, Joined };
struct TQtOption {
    const char* name;
    TQtValue value;
    QString TCommandLine::*kept;  // where the program keeps the value it needs itself
};
const TQtOption kQtOptions[] = {
    {"platform", TQtValue::Next, &TCommandLine::platformOption},
    {"platformpluginpath", TQtValue::Next, &TCommandLine::pluginPathOption},
    {"display", TQtValue::Next, &TCommandLine::displayOption},
    {"platformtheme", TQtValue::Next, nullptr},
    {"plugin", TQtValue::Next, nullptr},
    {"qwindowgeometry", TQtValue::Next, nullptr},
    {"geometry", TQtValue::Next, nullptr},
    {"qwindowtitle", TQtValue::Next, nullptr},
    {"title", TQtValue::Next, nullptr},
    {"qwindowicon", TQtValue::Next, nullptr},
    {"icon", TQtValue::Next, nullptr},
    {"session", TQtValue::Next, nullptr},
    {"name", TQtValue::Next, nullptr},
    {"visual", TQtValue::Next, nullptr},
    {"style", TQtValue::NextOrJoined, nullptr},
    {"stylesheet", TQtValue::NextOrJoined, nullptr},
    {"qmljsdebugger", TQtValue::Joined, nullptr},
    {"reverse", TQtValue::None, nullptr},
    {"testability", TQtValue::None, nullptr},
    {"widgetcount", TQtValue::None, nullptr},
    {"nograb", TQtValue::None, nullptr},
    {"dograb", TQtValue::None, nullptr},
    {"sync", TQtValue::None, nullptr},
};

// The Qt option an argument names ("-style", "--style", "-style=fusion"), or null; a joined
// value goes to joinedValue.
const TQtOption* QtOptionOf(const QString& argument, std::optional<QString>* joinedValue)
{
    const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    for (const TQtOption& option : kQtOptions) {
        const QLatin1String optionName(option.name);
        const bool joins = option.value == TQtValue::NextOrJoined || option.value == TQtValue::Joined;
        if (name == optionName && option.value != TQtValue::Joined)
            return &option;
        if (joins && equals > 0 && name.left(equals) == optionName) {
            *joinedValue = name.mid(equals + 1);
            return &option;
        }
    }
    return nullptr;
}

// The path made absolute against the working folder, "." and ".." parts taken out as QFileInfo
// does, by its bytes.
QString AbsolutePath(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    char* here = getcwd(nullptr, 0);
    const QString folder = here != nullptr ? PathFromBytes(QByteArray(here)) : QString();
    free(here);
    return QDir::cleanPath(folder + QLatin1Char('/') + path);
}

TCommandLine Wrong(TCommandLine line, const QString& problem)
{
    line.action = TCommandLine::TAction::Wrong;
    line.problem = problem;
    return line;
}

// A word as a POSIX shell reads it back: quoted unless it is made of plain characters only.
QString ShellWord(const QString& word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+,@%-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A file's name in the text goes out as its own bytes, so that a command shown can be run as it is.
void Print(std::ostream& out, const QString& text)
{
    out << PathBytes(text).toStdString() << std::flush;
}

// The same command on a virtual X server, quoted for a shell; without -display, as xvfb-run
// gives the display.
QString XvfbRunHint(const TCommandLine& line)
{
    QStringList command{QStringLiteral("xvfb-run"), QStringLiteral("-a"), ShellWord(line.program)};
    for (qsizetype i = 0; i < line.arguments.size(); ++i) {
        const QString& argument = line.arguments[i];
        if (!line.displayOption.isEmpty() &&
            (argument == QLatin1String("-display") || argument == QLatin1String("--display"))) {
            ++i;
            continue;
        }
        command << ShellWord(argument);
    }
    return QStringLiteral("to start it on a virtual X server: ") + command.join(QLatin1Char(' '));
}

}  // namespace

TCommandLine ReadCommandLine(int argc, char** argv)
{
    TCommandLine line;
    // As bytes: a file's name in any encoding stays the name of that file (see PathFromBytes).
    line.program = argc > 0 ? PathFromBytes(QByteArray(argv[0])) : QString::fromUtf8(kName);
    for (int i = 1; i < argc; ++i) line.arguments << PathFromBytes(QByteArray(argv[i]));

    QStringList files;
    bool options = true;
    for (qsizetype i = 0; i < line.arguments.size(); ++i) {
        const QString& argument = line.arguments[i];
        std::optional<QString> value;
        const TQtOption* qtOption = options && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))
                                        ? QtOptionOf(argument, &value)
                                        : nullptr;
        if (qtOption != nullptr) {
            line.qtOptions << argument;
            if (!value && qtOption->value != TQtValue::None) {
                if (i + 1 >= line.arguments.size())
                    return Wrong(line, QStringLiteral("option '%1' needs a value").arg(argument));
                value = line.arguments[++i];
                line.qtOptions << *value;
            }
            if (qtOption->kept != nullptr)
                line.*(qtOption->kept) = value.value_or(QString());
        } else if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
            line.action = TCommandLine::TAction::Help;
            return line;
        } else if (options && argument == QLatin1String("--saves")) {
            line.action = TCommandLine::TAction::Saves;
            return line;
        } else if (options && (argument == QLatin1String("-V") || argument == QLatin1String("--version"))) {
            line.action = TCommandLine::TAction::Version;
            return line;
        } else if (options && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
            return Wrong(line, QStringLiteral("unknown option '%1'").arg(argument));
        } else {
            files << argument;
        }
    }
    if (files.size() > 1)
        return Wrong(line, QStringLiteral("one save file at most, not %1").arg(files.size()));
    if (files.isEmpty())
        return line;
    // Looked at by its bytes: QFileInfo would look for another name where they are not UTF-8.
    const QString& file = files.first();
    struct stat st {};
    if (stat(PathBytes(file).constData(), &st) != 0)
        return Wrong(line, QStringLiteral("'%1': no such file").arg(ShownPath(file)));
    if (!S_ISREG(st.st_mode))
        return Wrong(line, QStringLiteral("'%1' is not a file").arg(ShownPath(file)));
    line.file = AbsolutePath(file);
    return line;
}

std::optional<int> AnswerOnTerminal(const TCommandLine& line)
{
    const QString name = QString::fromUtf8(kName);
    switch (line.action) {
    case TCommandLine::TAction::Help:
        Print(std::cout, QString::fromUtf8(kUsage) + QString::fromUtf8(kHelp));
        return 0;
    case TCommandLine::TAction::Version:
        Print(std::cout, QStringLiteral("%1 %2\n").arg(name, QStringLiteral(ARCSAGA_VERSION)));
        return 0;
    case TCommandLine::TAction::Saves: {
        TDiskFolderReader disk;
        const TFoundSavesView found = SearchSavesNow(SavePlacesFromEnvironment(), disk);
        // The saves stay the only lines of the output; what was passed over goes to the errors.
        for (const TUnusedFile& unused : found.unused)
            Print(std::cerr, QStringLiteral("%1: %2\n").arg(name, UnusedFileText(unused)));
        return PrintSaves(std::cout, found);
    }
    case TCommandLine::TAction::Wrong:
        Print(std::cerr, QStringLiteral("%1: %2\n%3Try '%1 --help' for more.\n")
                             .arg(name, line.problem, QString::fromUtf8(kUsage)));
        return 2;
    case TCommandLine::TAction::Run: break;
    }
    const TDisplayCheck check =
        CheckDisplay(StartPlatform(line.platformOption, line.displayOption), line.displayOption,
                     PlatformPluginFolders(line.pluginPathOption));
    QString told;
    switch (check.problem) {
    case TDisplayProblem::None: return std::nullopt;
    case TDisplayProblem::NoDisplay:
        told = QStringLiteral("no display to show its windows on; %1").arg(XvfbRunHint(line));
        break;
    case TDisplayProblem::NoAnswer:
        if (check.platform.startsWith(QLatin1String("wayland"))) {
            told = QStringLiteral(
                       "the Wayland display '%1' does not answer (no Wayland compositor runs there, or it "
                       "is not this session's); start the program from the desktop session it is to show "
                       "on, or on X11 with DISPLAY set; %2")
                       .arg(check.display, XvfbRunHint(line));
            break;
        }
        told = QStringLiteral(
                   "the X display '%1' does not answer (no X server runs there, or it does not let this "
                   "user in); %2")
                   .arg(check.display, XvfbRunHint(line));
        break;
    case TDisplayProblem::PluginMissing:
        if (check.platform == QLatin1String("xcb")) {
            told = QStringLiteral(
                "Qt's X11 plug-in is not installed; install it: sudo apt install qt6-qpa-plugins");
        } else {
            told = QStringLiteral(
                "Qt's Wayland plug-in is not installed; install it (sudo apt install qt6-wayland), "
                "or start the program on X11 with DISPLAY set (XWayland)");
        }
        break;
    }
    Print(std::cerr, QStringLiteral("%1: %2\n").arg(name, told));
    return 1;
}

void ChooseWindowPlatform(const TCommandLine& line)
{
    if (!line.platformOption.isEmpty() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;  // chosen by the user, for Qt to read
    const QString platform = StartPlatform(line.platformOption, line.displayOption);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
}

QString PlatformFailureLine(const TCommandLine& line, const QString& qtReason)
{
    // Qt's own advice to reinstall the application is wrong for a program whose platform could
    // not reach its display; the line gives its own remedy.
    QString reason = qtReason;
    reason.remove(QStringLiteral("Reinstalling the application may fix this problem."));
    return QStringLiteral("%1: Qt could not start its windowing platform '%2' (%3); %4")
        .arg(QString::fromUtf8(kName), StartPlatform(line.platformOption, line.displayOption),
             reason.trimmed(), XvfbRunHint(line));
}

TQtArguments::TQtArguments(const TCommandLine& line)
{
    words_.push_back(PathBytes(line.program));
    for (const QString& option : line.qtOptions) words_.push_back(PathBytes(option));
    for (QByteArray& word : words_) pointers_.push_back(word.data());
    count_ = static_cast<int>(words_.size());
    pointers_.push_back(nullptr);  // argv[argc] is null, as the system gives it
}

void ChooseStartFile(const TCommandLine& line)
{
    if (line.file.isEmpty())
        return;
    try {
        RememberSave(line.file);
    } catch (const std::exception& error) {
        ShowStandardError(QString::fromUtf8(error.what()));  // the choice holds for this run
    }
}

}  // namespace arcsaga
