// The Debian package as the README's route makes it: the program alone, configured without
// GoogleTest and Google Benchmark, built and packaged by `cpack -G DEB` in a folder of its own
// (the package_build test, package_build.sh, makes it before these run). It is read back with
// dpkg-deb and checked as Debian checks packages: hardening-check on its program, blhc on the
// build's log, lintian at every level.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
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

// The package build's folder.
const QDir kBuild(QStringLiteral(ARCSAGA_PACKAGE_DIR));

class DebianPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // dpkg-shlibdeps found the packages of the libraries; `file` told CPack which files are
        // programs.
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"}) ASSERT_FALSE(Tool(tool).isEmpty());
        const ToolRun arch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")},
                                     QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(arch.exitCode, 0) << Describe(arch);
        architecture_ = arch.out.trimmed();
        // Named as Debian names packages: name_version_architecture.deb.
        deb_ = kBuild.filePath(
            QStringLiteral("arcsaga-patch_%1_%2.deb").arg(QStringLiteral(ARCSAGA_VERSION), architecture_));
        ASSERT_TRUE(QFileInfo(deb_).isFile()) << kBuild.entryList().join(QLatin1Char(' ')).toStdString();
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
// no headers), the program executable, and its lintian overrides.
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
    expected << QStringLiteral("./usr/share/lintian/overrides/arcsaga-patch");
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

// Debian's own check of the package at every level (errors, warnings, information, pedantic and
// experimental tags) finds nothing but what the package overrides, and each override comes with
// its written reason (lintian shows it as the N: lines before the overridden tag): a copyright
// file, a change log, a compressed manual page, a fitting section, description lines that fit,
// the hardening flags, no sections a stripped program does not need.
TEST_F(DebianPackage, LintianAtEveryLevelFindsNothingWithoutAWrittenReason)
{
    const ToolRun check = RunTool(
        Tool("lintian"),
        {QStringLiteral("-EvIL"), QStringLiteral("+pedantic"), QStringLiteral("--show-overrides"), deb_},
        QProcessEnvironment::systemEnvironment(), {}, 5 * kToolTimeoutMs);
    EXPECT_EQ(check.exitCode, 0) << Describe(check);
    QStringList tags;
    bool reasonBefore = false;
    for (const QString& line : check.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("N: "))) {
            reasonBefore = true;
            continue;
        }
        if (line.startsWith(QLatin1String("O: ")))
            EXPECT_TRUE(reasonBefore) << "no reason written for " << line.toStdString();
        else
            tags << line;
        reasonBefore = false;
    }
    EXPECT_EQ(tags, QStringList()) << Describe(check);
    // Run as root (a container), lintian says that it is; that is about the machine, not the package.
    QStringList complaints = check.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    complaints.removeAll(QStringLiteral("running with root privileges is not recommended!"));
    EXPECT_EQ(complaints, QStringList()) << Describe(check);
}

// The packaged program as hardening-check reads it: each protection that Debian's hardening
// flags give is in the binary. (Control-flow protection is not asked for: Debian 12's C library
// start files are built without it, so no program linked there can have it whole.)
TEST_F(DebianPackage, HardeningCheckFindsEveryProtectionInTheProgram)
{
    const ToolRun unpack = RunTool(Tool("dpkg-deb"), {QStringLiteral("-x"), deb_, dir_.path()},
                                   QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(unpack.exitCode, 0) << Describe(unpack);
    const ToolRun check =
        RunTool(Tool("hardening-check"),
                {QStringLiteral("--nocfprotection"), dir_.filePath(QStringLiteral("usr/bin/arcsaga-patch"))},
                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(check.exitCode, 0) << Describe(check);
    for (const char* protection :
         {"Position Independent Executable", "Stack protected", "Fortify Source functions",
          "Read-only relocations", "Immediate binding"}) {
        const QRegularExpression yes(QStringLiteral("^ %1: yes").arg(QString::fromLatin1(protection)),
                                     QRegularExpression::MultilineOption);
        EXPECT_TRUE(yes.match(check.out).hasMatch()) << protection << "\n" << Describe(check);
    }
}

// blhc on the build's log (every compile and link command the package's files were made by)
// finds no command without Debian's hardening flags, at its strictest (--all: also immediate
// binding and position-independent code). The log is whole: every object file of the build has
// the command that compiled it there, and the program the command that linked it.
TEST(PackageBuildLog, BlhcFindsEveryCommandWithDebiansHardeningFlags)
{
    const QString log = kBuild.filePath(QStringLiteral("build.log"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    QStringList missing;
    QDirIterator objects(kBuild.path(), {QStringLiteral("*.o")}, QDir::Files, QDirIterator::Subdirectories);
    while (objects.hasNext()) {
        const QString path = objects.next();
        // CMake's own checks of the compiler are no part of the build.
        const qsizetype own = path.indexOf(QLatin1String("/CMakeFiles/"));
        if (own < 0 || path.mid(own).startsWith(QLatin1String("/CMakeFiles/CMake")) ||
            path.mid(own).startsWith(QLatin1String("/CMakeFiles/3.")))
            continue;
        if (!text.contains(QStringLiteral(" -o ") + path.mid(own + 1) + QLatin1Char(' ')))
            missing << path;
    }
    EXPECT_EQ(missing, QStringList()) << "objects without their command in the log";
    EXPECT_TRUE(text.contains(QStringLiteral(" -o arcsaga-patch "))) << "the program's link";
    const ToolRun check =
        RunTool(Tool("blhc"), {QStringLiteral("--all"), log}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(check.exitCode, 0) << Describe(check);
    EXPECT_EQ(check.out, QString()) << Describe(check);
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

// A machine with only the program's own build dependencies: the package build's folder,
// configured without GoogleTest and Google Benchmark.
class ProgramAlone : public ::testing::Test {
protected:
    static QString Cache()
    {
        QFile cache(kBuild.filePath(QStringLiteral("CMakeCache.txt")));
        return cache.open(QIODevice::ReadOnly) ? QString::fromUtf8(cache.readAll()) : QString();
    }
};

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
    QFile link(kBuild.filePath(QStringLiteral("shell/CMakeFiles/arcsaga-patch.dir/link.txt")));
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
    EXPECT_FALSE(QFileInfo::exists(kBuild.filePath(QStringLiteral("tests")))) << "no tests to build";
    EXPECT_FALSE(QFileInfo::exists(kBuild.filePath(QStringLiteral("bench")))) << "no benchmarks to build";
    EXPECT_TRUE(QFileInfo::exists(kBuild.filePath(QStringLiteral("shell")))) << "the program is";
    EXPECT_TRUE(QFileInfo::exists(kBuild.filePath(QStringLiteral("CPackConfig.cmake"))))
        << "and can be packaged";
}

}  // namespace
}  // namespace arcsaga::test
