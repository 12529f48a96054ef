// The net under Qt's platform start: a fatal message ends the process with the program's one
// line and exit code 1 instead of Qt's lines and an abort; other messages wait for the end of
// the start and then go where they went before.
#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform_start_guard.h"

namespace arcsaga::test {
namespace {

// A start that fails: Qt's warnings, then its fatal message, as when no plug-in could start.
TEST(PlatformStartGuard, AFatalMessageEndsWithOneLineAndExitOne)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDERR_FILENO);
        TPlatformStartGuard guard(
            [](const QString& reason) { return QStringLiteral("prog: cannot start (%1)").arg(reason); });
        qWarning("qt.qpa.xcb: could not connect to display :93");
        qFatal(
            "This application failed to start because no Qt platform plugin could be initialized.\n\nMore.");
        _exit(3);  // not reached
    }
    close(out[1]);
    std::string told;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal (Qt's abort): " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(told,
              "prog: cannot start (This application failed to start because no Qt platform plugin could be "
              "initialized.)\n")
        << "one line, Qt's warnings held back";
}

QStringList& Seen()
{
    static QStringList seen;
    return seen;
}

void Record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    Seen() << text;
}

// A start that succeeds: what Qt said meanwhile is not lost, it reaches the handler that was
// installed before, after the start.
TEST(PlatformStartGuard, OtherMessagesReachTheFormerHandlerAfterTheStart)
{
    Seen().clear();
    const QtMessageHandler before = qInstallMessageHandler(Record);
    {
        TPlatformStartGuard guard([](const QString& reason) { return reason; });
        qWarning("first");
        qInfo("second");
        EXPECT_TRUE(Seen().isEmpty()) << "held during the start";
    }
    qWarning("after");
    qInstallMessageHandler(before);
    EXPECT_EQ(Seen(),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("after")}));
}

}  // namespace
}  // namespace arcsaga::test
