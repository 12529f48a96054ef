// The built program started twice as real processes on a private X server: the second copy shows
// only its message and both exit 0; a copy that was killed does not block the next start.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

namespace arcsaga::test {
namespace {

constexpr int kWaitMs = 30000;

// A private X server on a free display, chosen by the server itself (-displayfd). It never resets:
// by default it does when its last client leaves, and refuses the next one meanwhile.
class PrivateX {
public:
    bool Start()
    {
        server_.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        server_.start();
        if (!server_.waitForStarted(kWaitMs))
            return false;
        while (!server_.canReadLine() && server_.waitForReadyRead(kWaitMs)) {
        }
        const QByteArray line = server_.readLine().trimmed();
        if (line.isEmpty())
            return false;
        display_ = QStringLiteral(":") + QString::fromLatin1(line);
        return true;
    }
    ~PrivateX()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished(5000);
    }
    QString Display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed: no X server to run the program on";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed: nothing can answer the program's windows";
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(x_.Start()) << "Xvfb did not start";
        const QString config = dir_.filePath(QStringLiteral("config"));
        const QString runtime = dir_.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(config));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the program picks X11 itself
        env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env_.insert(QStringLiteral("DISPLAY"), x_.Display());
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }

    void StartCopy(QProcess& copy)
    {
        copy.setProcessEnvironment(env_);
        copy.start(QStringLiteral(ARCSAGA_EXE), {});
        ASSERT_TRUE(copy.waitForStarted(kWaitMs));
    }

    // xdotool on the private display; its standard output.
    QString XDo(const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(env_);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(kWaitMs)) {
            tool.kill();
            tool.waitForFinished();
            ADD_FAILURE() << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString() << " timed out";
            return {};
        }
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // Waits for a visible window whose name matches, and gives it the keyboard focus.
    QString FocusWindow(const QString& nameRegex)
    {
        const QString ids = XDo({QStringLiteral("search"), QStringLiteral("--sync"),
                                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), nameRegex});
        const QString id = ids.section(QLatin1Char('\n'), 0, 0);
        if (!id.isEmpty())
            XDo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        return id;
    }

    // Waits until no visible window's name matches (the X server drops a killed client's windows
    // only when it notices the closed connection).
    bool WaitNoWindow(const QString& nameRegex)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kWaitMs) {
            if (XDo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     nameRegex})
                    .isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    void Keys(const QStringList& keys)
    {
        for (const QString& key : keys)
            XDo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), key});
    }

    // Answers the usage notes with No (Tab to the buttons, Escape) and waits for the copy to end.
    void RefuseNotes(QProcess& copy)
    {
        ASSERT_FALSE(FocusWindow(QStringLiteral("^利用上での注意点$")).isEmpty())
            << "the usage notes appeared";
        Keys({QStringLiteral("Tab"), QStringLiteral("Escape")});
        ASSERT_TRUE(copy.waitForFinished(kWaitMs)) << "the copy ended after No";
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0);
    }

    QTemporaryDir dir_;
    PrivateX x_;
    QProcessEnvironment env_;
};

TEST_F(SingleInstance, ASecondCopyShowsOnlyItsMessageAndBothExitZero)
{
    QProcess first;
    StartCopy(first);
    ASSERT_FALSE(FocusWindow(QStringLiteral("^利用上での注意点$")).isEmpty()) << "the first copy is up";

    QProcess second;
    StartCopy(second);
    // The plain message carries the program's default title, its executable's name.
    ASSERT_FALSE(FocusWindow(QStringLiteral("^arcsaga-patch$")).isEmpty()) << "the second copy's message";
    Keys({QStringLiteral("Return")});
    ASSERT_TRUE(second.waitForFinished(kWaitMs)) << "the second copy ended after OK";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(second.readAllStandardError(), QByteArray()) << "no warnings beside the message";
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy goes on";

    RefuseNotes(first);
    EXPECT_EQ(first.readAllStandardError(), QByteArray());
}

TEST_F(SingleInstance, ACopyThatWasKilledDoesNotStopTheNextStart)
{
    QProcess crashed;
    StartCopy(crashed);
    ASSERT_FALSE(FocusWindow(QStringLiteral("^利用上での注意点$")).isEmpty());
    crashed.kill();  // SIGKILL: the lock file stays behind
    ASSERT_TRUE(crashed.waitForFinished(kWaitMs));
    ASSERT_TRUE(WaitNoWindow(QStringLiteral("^利用上での注意点$"))) << "the killed copy's window went away";

    QProcess next;
    StartCopy(next);
    RefuseNotes(next);  // the next copy shows its usage notes, not "すでに起動しています"
}

}  // namespace
}  // namespace arcsaga::test
