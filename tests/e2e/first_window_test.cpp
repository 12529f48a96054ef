// End to end: the built program, started on a real X server (Xvfb), shows its first window,
// the usage notes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace arcsaga::test {
namespace {

// Starts the program, waits for a visible window of the title, ends the program. The exit code
// of the script is 0 when the window came.
const char* const kScript = R"(
"$1" &
app=$!
timeout 60 xdotool search --sync --onlyvisible --name "$2" >/dev/null
found=$?
kill $app 2>/dev/null
wait $app 2>/dev/null
exit $found
)";

TEST(FirstWindow, UsageNotesAppearOnARealDisplay)
{
    for (const char* tool : {"xvfb-run", "Xvfb", "xdotool", "timeout"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(QFile::exists(QStringLiteral(ARCSAGA_EXE))) << "build the program first";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The program's settings and lock go to this test's own folder, never the user's.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
               QStringLiteral("sh"), QStringLiteral("-c"), QString::fromLatin1(kScript), QStringLiteral("sh"),
               QStringLiteral(ARCSAGA_EXE), QStringLiteral("利用上での注意点")});
    ASSERT_TRUE(run.waitForFinished(120000)) << "the run did not end";
    EXPECT_EQ(run.exitCode(), 0) << "no window \"利用上での注意点\" appeared:\n"
                                 << run.readAll().toStdString();
}

}  // namespace
}  // namespace arcsaga::test
