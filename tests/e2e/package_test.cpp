// The Debian package `cpack -G DEB` makes of this build, read back with dpkg-deb; and the
// configuration of the program alone, on a machine without GoogleTest and Google Benchmark.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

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

// The other control fields: a section that fits a program in /usr/bin (games is for /usr/games),
// and the packages that make it better: Qt's translations, the designed faces, and Qt's
// Wayland plug-in for a Wayland session without XWayland.
TEST_F(DebianPackage, RecommendsTranslationsFontsAndTheWaylandPlugin)
{
    EXPECT_EQ(Field("Section"), QStringLiteral("utils"));
    EXPECT_TRUE(Field("Homepage").startsWith(QStringLiteral("https://"))) << Field("Homepage").toStdString();
    const QStringList recommends = Field("Recommends").split(QStringLiteral(", "));
    for (const char* package : {"qt6-translations-l10n", "fonts-ipafont-gothic", "qt6-wayland"})
        EXPECT_TRUE(recommends.contains(QString::fromLatin1(package))) << package;
}

// Debian's own check of the package says nothing at all, neither error nor warning: a copyright
// file, a change log, a compressed manual page, a fitting section, description lines that fit.
TEST_F(DebianPackage, LintianFindsNothingToSay)
{
    const ToolRun check =
        RunTool(Tool("lintian"), {deb_}, QProcessEnvironment::systemEnvironment(), {}, 5 * kToolTimeoutMs);
    EXPECT_EQ(check.exitCode, 0) << Describe(check);
    EXPECT_EQ(check.out, QString()) << Describe(check);
    // Run as root (a container), lintian says that it is; that is about the machine, not the package.
    QStringList complaints = check.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    complaints.removeAll(QStringLiteral("running with root privileges is not recommended!"));
    EXPECT_EQ(complaints, QStringList()) << Describe(check);
}

// The packages the README's Debian route installs, from its apt line.
QStringList ReadmeAptPackages()
{
    QFile readme(QStringLiteral(ARCSAGA_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
    static const QRegularExpression line(QStringLiteral("^ +sudo apt install (build-essential .*)$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(readme.readAll()));
    EXPECT_TRUE(match.hasMatch()) << "the README's apt line";
    return match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A dependency field ("a (>= 1), b | c:any") as package names.
QStringList PackagesOf(const QString& field)
{
    QStringList names;
    for (const QString& alternative : field.split(QRegularExpression(QStringLiteral("[,|]")))) {
        const QString name =
            alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// The installed packages that the given ones bring in, Essential ones included: what a fresh
// Debian has after `apt install` of them.
QSet<QString> WhatTheyBringIn(const QStringList& packages)
{
    const ToolRun query =
        RunTool(QStringLiteral("dpkg-query"),
                {QStringLiteral("-W"),
                 QStringLiteral("-f=${Package}\t${Essential}\t${Provides}\t${Pre-Depends}, ${Depends}\n")},
                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(query.exitCode, 0) << Describe(query);
    QMap<QString, QStringList> depends;
    QMap<QString, QStringList> providers;
    QStringList wanted = packages;
    for (const QString& line : query.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        depends[fields[0]] += PackagesOf(fields[3]);
        for (const QString& virtualName : PackagesOf(fields[2])) providers[virtualName] << fields[0];
        if (fields[1] == QLatin1String("yes"))
            wanted << fields[0];
    }
    QSet<QString> brought;
    while (!wanted.isEmpty()) {
        const QString package = wanted.takeLast();
        if (brought.contains(package))
            continue;
        brought.insert(package);
        wanted += depends.value(package) + providers.value(package);
    }
    return brought;
}

// A machine with only the program's own build dependencies: the project configured without
// GoogleTest and Google Benchmark, once for the tests below.
class ProgramAlone : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        build_ = new QTemporaryDir;
        configure_ = new ToolRun(
            RunTool(QStringLiteral(ARCSAGA_CMAKE_COMMAND),
                    {QStringLiteral("-S"), QStringLiteral(ARCSAGA_SOURCE_DIR), QStringLiteral("-B"),
                     build_->path(), QStringLiteral("-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"),
                     QStringLiteral("-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON")},
                    QProcessEnvironment::systemEnvironment()));
    }
    static void TearDownTestSuite()
    {
        delete configure_;
        delete build_;
    }
    void SetUp() override { ASSERT_EQ(configure_->exitCode, 0) << Describe(*configure_); }

    static QString Cache()
    {
        QFile cache(build_->filePath(QStringLiteral("CMakeCache.txt")));
        return cache.open(QIODevice::ReadOnly) ? QString::fromUtf8(cache.readAll()) : QString();
    }

    static QTemporaryDir* build_;
    static ToolRun* configure_;
};
QTemporaryDir* ProgramAlone::build_ = nullptr;
ToolRun* ProgramAlone::configure_ = nullptr;

// The README's apt line once lacked libsqlite3-dev, and its route stopped at the history's
// CMakeLists.txt on a fresh Debian. Every file the configuration found on this machine and
// uses (each package's CMake configuration, each library the program's link line names)
// belongs to a package that the line installs or that comes with one of them.
TEST_F(ProgramAlone, TheReadmesAptLineInstallsEveryPackageItUses)
{
    const QStringList line = ReadmeAptPackages();
    ASSERT_FALSE(line.isEmpty());
    QStringList files;
    static const QRegularExpression configFolder(QStringLiteral("^\\w+_DIR:PATH=(/usr/.+)$"),
                                                 QRegularExpression::MultilineOption);
    for (auto match = configFolder.globalMatch(Cache()); match.hasNext();) {
        const QDir folder(match.next().captured(1));
        const QStringList configs = folder.entryList(
            {QStringLiteral("*Config.cmake"), QStringLiteral("*-config.cmake")}, QDir::Files);
        if (!configs.isEmpty())
            files << folder.filePath(configs.first());
    }
    QFile link(build_->filePath(QStringLiteral("shell/CMakeFiles/arcsaga-patch.dir/link.txt")));
    ASSERT_TRUE(link.open(QIODevice::ReadOnly)) << link.fileName().toStdString();
    for (const QString& word :
         QString::fromUtf8(link.readAll()).split(QRegularExpression(QStringLiteral("\\s+")))) {
        // The compiler (the first word) is an alternatives link that no package owns.
        if (word.startsWith(QLatin1String("/usr/lib/")))
            files << word;
    }
    ASSERT_GE(files.size(), 3) << Cache().toStdString();
    const ToolRun owners = RunTool(QStringLiteral("dpkg-query"), QStringList{QStringLiteral("-S")} + files,
                                   QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(owners.exitCode, 0) << Describe(owners);
    const QSet<QString> brought = WhatTheyBringIn(line);
    QStringList owning;
    for (const QString& ownerLine : owners.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (ownerLine.startsWith(QLatin1String("diversion ")))
            continue;
        const QStringList packages = PackagesOf(ownerLine.section(QStringLiteral(": "), 0, 0));
        owning += packages;
        EXPECT_TRUE(std::any_of(packages.begin(), packages.end(),
                                [&](const QString& p) { return brought.contains(p); }))
            << ownerLine.toStdString()
            << " comes with none of: " << line.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(owning.contains(QStringLiteral("libsqlite3-dev"))) << "the history's SQLite was found";
    EXPECT_TRUE(owning.contains(QStringLiteral("qt6-base-dev"))) << "and Qt";
}

// Without GoogleTest and Google Benchmark the project configures, with the tests and
// benchmarks left out.
TEST_F(ProgramAlone, ConfiguresWithoutGoogleTestAndGoogleBenchmark)
{
    const QString settings = Cache();
    EXPECT_TRUE(settings.contains(QStringLiteral("ARCSAGA_BUILD_TESTS:BOOL=FALSE")) ||
                settings.contains(QStringLiteral("ARCSAGA_BUILD_TESTS:BOOL=OFF")));
    EXPECT_FALSE(QFileInfo::exists(build_->filePath(QStringLiteral("tests")))) << "no tests to build";
    EXPECT_FALSE(QFileInfo::exists(build_->filePath(QStringLiteral("bench")))) << "no benchmarks to build";
    EXPECT_TRUE(QFileInfo::exists(build_->filePath(QStringLiteral("shell")))) << "the program is";
    EXPECT_TRUE(QFileInfo::exists(build_->filePath(QStringLiteral("CPackConfig.cmake"))))
        << "and can be packaged";
}

}  // namespace
}  // namespace arcsaga::test
