// The Debian package `cpack -G DEB` makes of this build, read back with dpkg-deb; and the
// configuration of the program alone, on a machine without GoogleTest and Google Benchmark.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tool_run.h"

namespace arcsaga::test {
namespace {

// A tool of the Debian build; scripts/install-deps.sh installs them all.
QString Tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is not installed (scripts/install-deps.sh installs it)";
    return path;
}

class DebianPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // dpkg-shlibdeps finds the packages of the libraries; `file` tells CPack which files
        // are programs.
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"}) ASSERT_FALSE(Tool(tool).isEmpty());
        const ToolRun pack = RunTool(
            QStringLiteral(ARCSAGA_CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(ARCSAGA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), dir_.path()},
            QProcessEnvironment::systemEnvironment(), dir_.path(), 5 * kToolTimeoutMs);
        ASSERT_EQ(pack.exitCode, 0) << Describe(pack);
        const ToolRun arch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")},
                                     QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(arch.exitCode, 0) << Describe(arch);
        architecture_ = arch.out.trimmed();
        // Named as Debian names packages: name_version_architecture.deb.
        deb_ = dir_.filePath(
            QStringLiteral("arcsaga-patch_%1_%2.deb").arg(QStringLiteral(ARCSAGA_VERSION), architecture_));
        ASSERT_TRUE(QFileInfo(deb_).isFile())
            << QDir(dir_.path()).entryList().join(QLatin1Char(' ')).toStdString();
    }

    ToolRun Deb(const QStringList& arguments) const
    {
        return RunTool(Tool("dpkg-deb"), arguments + QStringList{deb_},
                       QProcessEnvironment::systemEnvironment());
    }

    QString Field(const char* name) const
    {
        const ToolRun run = Deb({QStringLiteral("--field")});
        EXPECT_EQ(run.exitCode, 0) << Describe(run);
        const QRegularExpression line(QStringLiteral("^%1: (.*)$").arg(QString::fromLatin1(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(run.out).captured(1).trimmed();
    }

    QTemporaryDir dir_;
    QString architecture_;
    QString deb_;
};

// The package holds what `cmake --install` lays out, under /usr and nothing else (no tests,
// no headers), the program executable.
TEST_F(DebianPackage, HoldsTheInstalledFilesUnderUsr)
{
    const ToolRun list = Deb({QStringLiteral("--contents")});
    ASSERT_EQ(list.exitCode, 0) << Describe(list);
    QStringList files;
    QString exeMode;
    for (const QString& line : list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString path = line.section(QLatin1Char(' '), -1);
        if (line.startsWith(QLatin1Char('d')))
            continue;
        files << path;
        if (path == QLatin1String("./usr/bin/arcsaga-patch"))
            exeMode = line.section(QLatin1Char(' '), 0, 0);
    }
    QStringList expected;
    for (const QString& file : InstalledFiles()) expected << QStringLiteral("./usr/") + file;
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
    EXPECT_EQ(exeMode, QStringLiteral("-rwxr-xr-x"));
}

// The control fields: this program at this version, and dependencies worked out by
// dpkg-shlibdeps from the libraries the executable links (each with its least version), with
// the Qt platform plug-ins it cannot start without.
TEST_F(DebianPackage, DependsOnThePackagesOfTheLibrariesTheProgramLinks)
{
    EXPECT_EQ(Field("Package"), QStringLiteral("arcsaga-patch"));
    EXPECT_EQ(Field("Version"), QStringLiteral(ARCSAGA_VERSION));
    EXPECT_EQ(Field("Architecture"), architecture_);
    EXPECT_FALSE(Field("Maintainer").isEmpty());
    const QString depends = Field("Depends");
    for (const char* library : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libstdc++6", "libc6"}) {
        const QRegularExpression entry(QStringLiteral("(^|, )%1 \\(>= [^)]+\\)")
                                           .arg(QRegularExpression::escape(QString::fromLatin1(library))));
        EXPECT_TRUE(entry.match(depends).hasMatch()) << library << " in " << depends.toStdString();
    }
    EXPECT_TRUE(depends.split(QStringLiteral(", ")).contains(QStringLiteral("qt6-qpa-plugins")))
        << depends.toStdString();
}

// A machine with only the program's own build dependencies: without GoogleTest and Google
// Benchmark the project configures, with the tests and benchmarks left out.
TEST(ProgramAlone, ConfiguresWithoutGoogleTestAndGoogleBenchmark)
{
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    const ToolRun configure =
        RunTool(QStringLiteral(ARCSAGA_CMAKE_COMMAND),
                {QStringLiteral("-S"), QStringLiteral(ARCSAGA_SOURCE_DIR), QStringLiteral("-B"), build.path(),
                 QStringLiteral("-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"),
                 QStringLiteral("-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON")},
                QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(configure.exitCode, 0) << Describe(configure);
    QFile cache(build.filePath(QStringLiteral("CMakeCache.txt")));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QString settings = QString::fromUtf8(cache.readAll());
    EXPECT_TRUE(settings.contains(QStringLiteral("ARCSAGA_BUILD_TESTS:BOOL=FALSE")) ||
                settings.contains(QStringLiteral("ARCSAGA_BUILD_TESTS:BOOL=OFF")));
    EXPECT_FALSE(QFileInfo::exists(build.filePath(QStringLiteral("tests")))) << "no tests to build";
    EXPECT_FALSE(QFileInfo::exists(build.filePath(QStringLiteral("bench")))) << "no benchmarks to build";
    EXPECT_TRUE(QFileInfo::exists(build.filePath(QStringLiteral("shell")))) << "the program is";
    EXPECT_TRUE(QFileInfo::exists(build.filePath(QStringLiteral("CPackConfig.cmake"))))
        << "and can be packaged";
}

}  // namespace
}  // namespace arcsaga::test
