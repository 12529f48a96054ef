// The command line: options, the save file, and the answers given on the terminal.
#include "shell/command_line.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <exception>
#include <iostream>

#include "platform/application.h"
#include "platform/display_check.h"
#include "platform/last_save.h"

namespace arcsaga {

namespace {

const char* const kName = "arcsaga-patch";
const char* const kUsage = "Usage: arcsaga-patch [FILE]\n";
const char* const kHelp =
    "Changes a realm's national power or a general's status in a save file (avsave*.dat) of\n"
    "the game ARCVALE SAGA ～ミレナ覚醒～. The program's windows are in Japanese.\n"
    "\n"
    "  FILE           a save file; the search screens open with it chosen\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "It needs a display (X11 or Wayland). Without one, start it on a virtual X server:\n"
    "  xvfb-run -a arcsaga-patch [FILE]\n"
    "The manual page arcsaga-patch(1) tells more.\n";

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

void Print(std::ostream& out, const QString& text)
{
    out << text.toStdString() << std::flush;
}

}  // namespace

TCommandLine ReadCommandLine(int argc, char** argv)
{
    TCommandLine line;
    line.program = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString::fromUtf8(kName);
    for (int i = 1; i < argc; ++i) line.arguments << QString::fromLocal8Bit(argv[i]);

    QStringList files;
    bool options = true;
    for (const QString& argument : std::as_const(line.arguments)) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
            line.action = TCommandLine::TAction::Help;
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
    const QFileInfo file(files.first());
    if (!file.exists())
        return Wrong(line, QStringLiteral("'%1': no such file").arg(files.first()));
    if (!file.isFile())
        return Wrong(line, QStringLiteral("'%1' is not a file").arg(files.first()));
    line.file = file.absoluteFilePath();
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
    case TCommandLine::TAction::Wrong:
        Print(std::cerr, QStringLiteral("%1: %2\n%3Try '%1 --help' for more.\n")
                             .arg(name, line.problem, QString::fromUtf8(kUsage)));
        return 2;
    case TCommandLine::TAction::Run: break;
    }
    if (!HasDisplay()) {
        QStringList command{QStringLiteral("xvfb-run"), QStringLiteral("-a"), ShellWord(line.program)};
        for (const QString& argument : line.arguments) command << ShellWord(argument);
        Print(std::cerr,
              QStringLiteral("%1: no display to show its windows on; to start it on a virtual X server: %2\n")
                  .arg(name, command.join(QLatin1Char(' '))));
        return 1;
    }
    return std::nullopt;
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
