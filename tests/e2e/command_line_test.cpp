// The built program as a command: --help and --version, wrong arguments and a missing display
// are answered on the terminal with their exit codes, before (and without) any display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "tool_run.h"

namespace arcsaga::test {
namespace {

const QString kUsage = QStringLiteral("Usage: arcsaga-patch [FILE]");

// Every run here has no display: an answer that opened a window (or waited for one) would not
// come back with its exit code (Qt aborts with 134 when it cannot reach a display).
ToolRun Command(const QStringList& arguments, const QString& folder = {})
{
    return RunTool(QStringLiteral(ARCSAGA_EXE), arguments, WithoutDisplay(), folder);
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString MakeFile(const QString& name) const
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir dir_;
};

// The help, short and long, goes to stdout with the usage line and every option.
TEST_F(CommandLine, HelpPrintsTheUsageAndExitsZero)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const ToolRun run = Command({QString::fromLatin1(option)});
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        EXPECT_TRUE(run.out.startsWith(kUsage + QLatin1Char('\n'))) << Describe(run);
        for (const char* listed : {"--help", "--version", "FILE", "xvfb-run -a arcsaga-patch"})
            EXPECT_TRUE(run.out.contains(QString::fromLatin1(listed))) << listed;
        EXPECT_EQ(run.err, QString());
    }
}

// The version is the project's, in the form `arcsaga-patch 1.0.0`, even after a file argument.
TEST_F(CommandLine, VersionPrintsTheProjectsVersionAndExitsZero)
{
    const QString save = MakeFile(QStringLiteral("avsave01.dat"));
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--version")}, QStringList{QStringLiteral("-V")},
          QStringList{save, QStringLiteral("--version")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = Command(arguments);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        EXPECT_EQ(run.out, QStringLiteral("arcsaga-patch " ARCSAGA_VERSION "\n"));
        EXPECT_EQ(run.err, QString());
    }
}

struct WrongCase {
    const char* name;
    std::vector<const char*> arguments;  // "@" stands for an existing file, "/" for a folder
    const char* told;                    // what stderr says is wrong
};
void PrintTo(const WrongCase& c, std::ostream* os)
{
    *os << c.name;
}

const WrongCase kWrong[] = {
    {"UnknownLongOption", {"--bogus"}, "unknown option '--bogus'"},
    {"UnknownShortOption", {"-x"}, "unknown option '-x'"},
    {"QtOptionWithoutItsValue", {"@", "-style"}, "option '-style' needs a value"},
    {"OptionAfterAFile", {"@", "--bogus"}, "unknown option '--bogus'"},
    {"TwoFiles", {"@", "@"}, "one save file at most"},
    {"MissingFile", {"nosuch.dat"}, "'nosuch.dat': no such file"},
    // After "--" an option's name is a file's.
    {"HelpNameAfterDashDash", {"--", "--help"}, "'--help': no such file"},
    {"Folder", {"/"}, "is not a file"},
};

class WrongArguments : public CommandLine, public ::testing::WithParamInterface<WrongCase> {};

// A wrong argument is told on stderr with the short usage, exit code 2; nothing on stdout.
TEST_P(WrongArguments, PrintTheUsageToStderrAndExitTwo)
{
    const WrongCase& c = GetParam();
    const QString file = MakeFile(QStringLiteral("avsave02.dat"));
    QStringList arguments;
    for (const char* argument : c.arguments) {
        const QString text = QString::fromLatin1(argument);
        arguments << (text == QLatin1String("@") ? file : text == QLatin1String("/") ? dir_.path() : text);
    }
    const ToolRun run = Command(arguments, dir_.path());
    ASSERT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.told))) << Describe(run);
    EXPECT_TRUE(run.err.contains(kUsage)) << Describe(run);
}

INSTANTIATE_TEST_SUITE_P(Arguments, WrongArguments, ::testing::ValuesIn(kWrong),
                         [](const auto& info) { return std::string(info.param.name); });

// The command after "xvfb-run -a " in the program's line, as a shell reads it: one word each.
QStringList ShownCommand(const ToolRun& run)
{
    const QString shown = run.err.section(QStringLiteral("xvfb-run -a "), 1).trimmed();
    EXPECT_FALSE(shown.isEmpty()) << Describe(run);
    const ToolRun words =
        RunTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + shown},
                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(words.exitCode, 0) << Describe(words);
    return words.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// With no display the program itself says so in one line, with the same command under
// xvfb-run, quoted so that a shell reads back the very arguments, and exits 1 (not Qt's abort).
// "--" lets a file name begin with a dash, even one named like an option.
TEST_F(CommandLine, NoDisplayIsToldInOneLineWithTheXvfbRunForm)
{
    const QString odd = QStringLiteral("-odd name's avsave03.dat");
    MakeFile(odd);
    MakeFile(QStringLiteral("-h"));
    const QStringList cases[] = {
        {}, {QStringLiteral("--"), odd}, {QStringLiteral("--"), QStringLiteral("-h")}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = Command(arguments, dir_.path());
        ASSERT_EQ(run.exitCode, 1) << Describe(run);
        EXPECT_EQ(run.out, QString());
        ASSERT_EQ(run.err.count(QLatin1Char('\n')), 1) << "one line: " << Describe(run);
        EXPECT_TRUE(run.err.contains(QStringLiteral("no display"))) << Describe(run);
        EXPECT_EQ(ShownCommand(run), QStringList{QStringLiteral(ARCSAGA_EXE)} + arguments);
    }
}

// A save whose name is not UTF-8 (Latin-1 here, as an older system wrote it) was "no such file"
// (exit 2): the name went through a lossy conversion. It is the file chosen now, so without a
// display the program goes on to say that (exit 1).
TEST_F(CommandLine, AFileNamedInAnotherEncodingIsTheFileChosen)
{
    const QByteArray name("avsav\xE9.dat", 10);
    const QByteArray path = QFile::encodeName(dir_.path()) + "/" + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The shell hands the program the very bytes, as a file manager or a terminal does.
    const ToolRun run =
        RunTool(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'avsav\\351.dat')\""),
                 QStringLiteral(ARCSAGA_EXE)},
                WithoutDisplay(), dir_.path());
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no display"))) << Describe(run);
    EXPECT_FALSE(run.err.contains(QStringLiteral("no such file"))) << Describe(run);
}

// The X display number of no running X server.
QString DeadXDisplay()
{
    for (int number = 90; number < 400; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    return {};
}

// A local socket that listens and is never served: connections wait in the system's queue.
class ListeningSocket {
public:
    explicit ListeningSocket(const QString& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd_ < 0 || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        listening_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     listen(fd_, 4) == 0;
    }
    ~ListeningSocket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool Listening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

// A display the program cannot start on used to end in Qt's abort (exit 134) with Qt's own
// lines: a DISPLAY naming a dead X server (also given by -display), and a Wayland session whose
// compositor is missing or hangs. Each is now one line of the program's and exit 1, with the
// cause and the remedy and never Qt's advice to reinstall, whether Qt's Wayland plug-in is
// installed here or not (with it, the missing compositor once reached Qt and its advice; without
// it, the line told to install the plug-in, which would not have helped).
TEST_F(CommandLine, ADisplayItCannotStartOnIsToldInOneLine)
{
    const QString dead = DeadXDisplay();
    ASSERT_FALSE(dead.isEmpty());
    // A compositor that hangs: its socket takes connections (the system queues them) and never
    // answers one.
    const ListeningSocket hung(dir_.filePath(QStringLiteral("wayland-hung")));
    ASSERT_TRUE(hung.Listening());
    struct Case {
        const char* name;
        QStringList arguments;
        QMap<QString, QString> variables;
        QStringList told;  // the line holds each
    };
    const Case cases[] = {
        {"dead DISPLAY",
         {},
         {{QStringLiteral("DISPLAY"), dead}},
         {dead, QStringLiteral("does not answer"), QStringLiteral("xvfb-run -a")}},
        {"dead -display",
         {QStringLiteral("-display"), dead},
         {{QStringLiteral("DISPLAY"), QStringLiteral(":0")}},
         {dead, QStringLiteral("does not answer")}},
        {"Wayland without its compositor",
         {},
         {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("arcsaga-no-such-compositor")},
          {QStringLiteral("XDG_RUNTIME_DIR"), dir_.path()}},
         {QStringLiteral("the Wayland display 'arcsaga-no-such-compositor' does not answer"),
          QStringLiteral("DISPLAY set"), QStringLiteral("xvfb-run -a")}},
        {"Wayland whose compositor hangs",
         {},
         {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-hung")},
          {QStringLiteral("XDG_RUNTIME_DIR"), dir_.path()}},
         {QStringLiteral("the Wayland display 'wayland-hung' does not answer"),
          QStringLiteral("xvfb-run -a")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = WithoutDisplay();
        for (auto it = c.variables.begin(); it != c.variables.end(); ++it) env.insert(it.key(), it.value());
        const ToolRun run = RunTool(QStringLiteral(ARCSAGA_EXE), c.arguments, env, dir_.path());
        ASSERT_EQ(run.exitCode, 1) << Describe(run);
        EXPECT_EQ(run.out, QString());
        ASSERT_EQ(run.err.count(QLatin1Char('\n')), 1) << "one line: " << Describe(run);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("arcsaga-patch: "))) << Describe(run);
        for (const QString& part : c.told)
            EXPECT_TRUE(run.err.contains(part)) << part.toStdString() << Describe(run);
        EXPECT_FALSE(run.err.contains(QStringLiteral("-display")))
            << "xvfb-run gives the display: " << Describe(run);
        EXPECT_FALSE(run.err.contains(QStringLiteral("einstall")))
            << "no advice to reinstall: " << Describe(run);
    }
}

// xvfb-run gives the virtual server's display itself: the command shown leaves out -display and
// its value (a value kept would be read as a file), and keeps every other argument in its place.
TEST_F(CommandLine, TheXvfbRunFormLeavesOutTheDisplayAndItsValue)
{
    const QString dead = DeadXDisplay();
    ASSERT_FALSE(dead.isEmpty());
    const QString save = MakeFile(QStringLiteral("avsave05.dat"));
    const QString exe = QStringLiteral(ARCSAGA_EXE);
    const QString style = QStringLiteral("-style=fusion");
    struct Case {
        QStringList arguments;
        QStringList shown;  // the command after "xvfb-run -a"
    };
    const Case cases[] = {
        {{QStringLiteral("-display"), dead}, {exe}},
        {{QStringLiteral("-display"), dead, save}, {exe, save}},
        {{style, QStringLiteral("--display"), dead, save}, {exe, style, save}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = Command(c.arguments, dir_.path());
        ASSERT_EQ(run.exitCode, 1) << Describe(run);
        EXPECT_TRUE(run.err.contains(QStringLiteral("does not answer"))) << Describe(run);
        EXPECT_EQ(ShownCommand(run), c.shown);
    }
}

// Qt's standard options are Qt's: -platform offscreen starts the program without any display
// (refused as unknown, or not handed to Qt, it would end at once with 2 or 1), with a style and
// a reversed layout besides, and a save named after them.
TEST_F(CommandLine, QtsStandardOptionsAreHandedToQt)
{
    const QString save = MakeFile(QStringLiteral("avsave04.dat"));
    QProcessEnvironment env = WithoutDisplay();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir_.path());
    program.start(QStringLiteral(ARCSAGA_EXE),
                  {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style=fusion"),
                   QStringLiteral("--reverse"), save});
    ASSERT_TRUE(program.waitForStarted());
    const bool ended = program.waitForFinished(3000);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    program.kill();
    program.waitForFinished();
    EXPECT_FALSE(ended) << "exit " << program.exitCode() << ": " << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("unknown option"))) << err.toStdString();
}

}  // namespace
}  // namespace arcsaga::test
