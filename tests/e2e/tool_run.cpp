// Running programs for the end-to-end tests, and the layout of an installation.
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace arcsaga::test {

// Runs a program synchronously and gathers what the end-to-end tests compare: its exit, its
// outputs, the environment it starts in and the files an installation holds. The environment
// builders work on copies of the test's own environment, so a change there reaches a child only
// when the result is passed to RunTool.
ToolRun RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                const QString& folder, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ToolRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        // The second wait lets QProcess collect the killed child, so the exit status and remaining
        // output read below are final.
        process.waitForFinished();
    }
    // A killed or crashed child has no meaningful exit code, hence -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

std::string Describe(const ToolRun& run)
{
    // The last arg() takes both outputs at once: a "%4" printed by the program stays as text
    // instead of being replaced by the errors.
    return (QStringLiteral("exit %1%2\n--- output ---\n%3--- errors ---\n%4")
                .arg(run.exitCode)
                .arg(run.finished ? QString() : QStringLiteral(" (timed out)"))
                .arg(run.out, run.err))
        .toStdString();
}

QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

QString MissingRoadTool()
{
    // Looked up in the test's own PATH; the first tool not found ends the search, so one name is
    // returned even if several are missing.
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "openbox"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    }
    return {};
}

QProcessEnvironment RoadEnvironment(const QString& folder)
{
    const QDir home(folder);
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    // mkpath also succeeds on an existing folder, but its mode follows the umask; chmod makes it
    // the owner's alone, as XDG_RUNTIME_DIR requires.
    if (!QDir().mkpath(runtime) || chmod(QFile::encodeName(runtime).constData(), 0700) != 0)
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("ROAD_LOG"), home.filePath(QStringLiteral("program.log")));
    return env;
}

QStringList InstalledFiles()
{
    // Paths are relative, so they can be joined to whichever prefix is tested.
    QStringList files{
        QStringLiteral("bin/arcsaga-patch"),
        QStringLiteral("share/arcsaga-patch/arcsaga-patch.html"),
        QStringLiteral("share/applications/arcsaga-patch.desktop"),
        QStringLiteral("share/mime/packages/arcsaga-patch.xml"),
        QStringLiteral("share/metainfo/io.github.arcsaga_patch.metainfo.xml"),
        QStringLiteral("share/man/man1/arcsaga-patch.1.gz"),
        QStringLiteral("share/doc/arcsaga-patch/changelog.gz"),
        QStringLiteral("share/doc/arcsaga-patch/copyright"),
    };
    // The sizes come from the build as one space-separated literal. Both %1 take the same size:
    // "48" gives 48x48.
    for (const QString& size : QStringLiteral(ARCSAGA_ICON_SIZES).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/arcsaga-patch.png").arg(size);
    return files;
}

}  // namespace arcsaga::test
