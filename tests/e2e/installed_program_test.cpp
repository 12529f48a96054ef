// End to end, as a user gets the program: `cmake --install` of this build into an empty prefix,
// the layout a desktop looks for (checked with the desktop's own validators), and the installed
// program driven on a private X server with real key presses (installed_road.sh) through a whole
// status change and a start with a save named; then the start command on a machine without a
// display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "tool_run.h"

namespace arcsaga::test {
namespace {

const QString kSaveType = QStringLiteral("application/x-arcsaga-save");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of a desktop entry's [Desktop Entry] group.
QMap<QString, QString> DesktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
        } else if (inGroup && !line.startsWith(QLatin1Char('#')) && line.contains(QLatin1Char('='))) {
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(),
                        line.section(QLatin1Char('='), 1).trimmed());
        }
    }
    return keys;
}

// This build installed into an empty prefix of the test's own.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        prefix_ = dir_.filePath(QStringLiteral("prefix"));
        const ToolRun install = RunTool(QStringLiteral(ARCSAGA_CMAKE_COMMAND),
                                        {QStringLiteral("--install"), QStringLiteral(ARCSAGA_BUILD_DIR),
                                         QStringLiteral("--prefix"), prefix_},
                                        QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(install.exitCode, 0) << "cmake --install: " << Describe(install);
    }

    QString Installed(const QString& relative) const { return QDir(prefix_).filePath(relative); }
    QString Exe() const { return Installed(QStringLiteral("bin/arcsaga-patch")); }

    // A tool of the desktop; scripts/install-deps.sh installs them all.
    static QString Tool(const char* name)
    {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        EXPECT_FALSE(path.isEmpty()) << name << " is not installed (scripts/install-deps.sh installs it)";
        return path;
    }

    // The version the installed program prints.
    QString Version() const
    {
        const ToolRun run = RunTool(Exe(), {QStringLiteral("--version")}, WithoutDisplay());
        return run.out.section(QLatin1Char(' '), 1).trimmed();
    }

    QTemporaryDir dir_;
    QString prefix_;
};

// The program a desktop finds: every file in its place, the help page and icons as built.
TEST_F(InstalledProgram, LaysOutTheProgramItsHelpPageIconsAndDesktopFiles)
{
    for (const QString& file : InstalledFiles())
        EXPECT_TRUE(QFileInfo(Installed(file)).isFile()) << file.toStdString();
    const QFileInfo exe(Exe());
    EXPECT_TRUE(exe.isFile() && exe.isExecutable()) << "bin/arcsaga-patch";

    // The help page the program looks for under share/ when it is not beside the executable.
    const QString page = Installed(QStringLiteral("share/arcsaga-patch/arcsaga-patch.html"));
    EXPECT_FALSE(QFileInfo::exists(Installed(QStringLiteral("bin/arcsaga-patch.html"))));
    EXPECT_EQ(ReadAll(page), ReadAll(QStringLiteral(ARCSAGA_SOURCE_DIR "/resources/arcsaga-patch.html")))
        << "the program's own help page is installed";

    // One icon per hicolor size, each a square of its size made from the 32 x 32 picture,
    // which itself is installed unchanged.
    const QImage source = QImage(QStringLiteral(ARCSAGA_SOURCE_DIR "/resources/app_icon.png"))
                              .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(source.isNull());
    const QStringList sizes = QStringLiteral(ARCSAGA_ICON_SIZES).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(sizes.size(), 4) << "several sizes";
    for (const QString& size : sizes) {
        const QString path =
            Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/arcsaga-patch.png").arg(size));
        const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(icon.size(), QSize(size.toInt(), size.toInt())) << path.toStdString();
        if (icon.size() == source.size()) {
            EXPECT_EQ(icon, source) << "the picture at its own size is the picture";
        }
    }
}

// The desktop entry passes desktop-file-validate without a word (a hint such as two main
// categories lists the program twice in a menu), starts the installed program with the file
// a file manager hands it, and offers it for save files.
TEST_F(InstalledProgram, DesktopEntryValidatesWithoutHintsAndTakesASaveFile)
{
    const QString entry = Installed(QStringLiteral("share/applications/arcsaga-patch.desktop"));
    const ToolRun check =
        RunTool(Tool("desktop-file-validate"), {entry}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(check.exitCode, 0) << Describe(check);
    EXPECT_EQ(check.out + check.err, QString()) << Describe(check);

    const QMap<QString, QString> desktop = DesktopEntry(entry);
    EXPECT_EQ(desktop.value(QStringLiteral("Type")), QStringLiteral("Application"));
    const QStringList exec = desktop.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
    ASSERT_EQ(exec.size(), 2) << desktop.value(QStringLiteral("Exec")).toStdString();
    EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("bin/") + exec[0])).isExecutable())
        << exec[0].toStdString();
    EXPECT_EQ(exec[1], QStringLiteral("%f")) << "one file from the file manager";
    EXPECT_EQ(desktop.value(QStringLiteral("Icon")), QFileInfo(Exe()).fileName());
    const QStringList categories =
        desktop.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(categories.first(), QStringLiteral("Game"));
    EXPECT_TRUE(desktop.value(QStringLiteral("MimeType")).split(QLatin1Char(';')).contains(kSaveType))
        << desktop.value(QStringLiteral("MimeType")).toStdString();
    for (const char* key : {"Name[ja]", "Comment[ja]"}) {
        const QString text = desktop.value(QString::fromLatin1(key));
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
            << key << " is Japanese: " << text.toStdString();
    }
}

// The MIME package installs a type for avsave*.dat that the desktop's own tool accepts: the
// database it builds from the installed package maps the glob to the type the entry offers.
TEST_F(InstalledProgram, SaveFilesHaveTheMimeTypeTheEntryOffers)
{
    const QString mime = Installed(QStringLiteral("share/mime"));
    const ToolRun update =
        RunTool(Tool("update-mime-database"), {mime}, QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(update.exitCode, 0) << Describe(update);
    const QStringList globs =
        QString::fromUtf8(ReadAll(mime + QStringLiteral("/globs2"))).split(QLatin1Char('\n'));
    EXPECT_TRUE(globs.contains(QStringLiteral("50:") + kSaveType + QStringLiteral(":avsave*.dat")))
        << globs.join(QLatin1Char('\n')).toStdString();
}

// The metainfo file passes appstreamcli's own check (without the network, pedantic) and
// describes this program: its desktop entry, its executable, its save files and its version.
TEST_F(InstalledProgram, MetainfoValidatesAndNamesThisProgram)
{
    const QString metainfo = Installed(QStringLiteral("share/metainfo/io.github.arcsaga_patch.metainfo.xml"));
    const ToolRun check = RunTool(
        Tool("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"), metainfo},
        QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(check.exitCode, 0) << Describe(check);
    static const QRegularExpression remark(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption);
    EXPECT_FALSE(check.out.contains(remark)) << "not even a pedantic remark: " << Describe(check);

    const QString text = QString::fromUtf8(ReadAll(metainfo));
    EXPECT_TRUE(text.contains(QStringLiteral("<id>io.github.arcsaga_patch</id>"))) << "named after its id";
    EXPECT_TRUE(
        text.contains(QStringLiteral("<launchable type=\"desktop-id\">arcsaga-patch.desktop</launchable>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<binary>arcsaga-patch</binary>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<mediatype>") + kSaveType + QStringLiteral("</mediatype>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<release version=\"%1\"").arg(Version())))
        << "the newest release is the program's version " << Version().toStdString();

    // What a software centre shows beside the description: the project's page, its developer
    // and licence, and screenshots, each one of the pictures in docs/screenshots.
    EXPECT_TRUE(text.contains(QStringLiteral("<url type=\"homepage\">https://")));
    EXPECT_TRUE(text.contains(QStringLiteral("<developer_name>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<project_license>MIT</project_license>"))) << "as LICENSE says";
    static const QRegularExpression image(
        QStringLiteral("<image>https://[^<]*/docs/screenshots/([^</]+)</image>"));
    int screenshots = 0;
    for (auto match = image.globalMatch(text); match.hasNext(); ++screenshots) {
        const QString name = match.next().captured(1);
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(ARCSAGA_SOURCE_DIR "/docs/screenshots/") + name))
            << name.toStdString();
    }
    EXPECT_GE(screenshots, 1);
}

// The manual page is installed compressed (as Debian's policy asks), formats without a warning
// as man formats it (the input's coding from its first line), is of this version, tells every
// option the program's --help lists, and has the sections a user looks for: where the saves
// are and the change history.
TEST_F(InstalledProgram, ManualPageFormatsCleanlyAndTellsEveryOption)
{
    const QString compressed = Installed(QStringLiteral("share/man/man1/arcsaga-patch.1.gz"));
    const ToolRun unpack =
        RunTool(Tool("gzip"), {QStringLiteral("-dc"), compressed}, QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(unpack.exitCode, 0) << Describe(unpack);
    EXPECT_EQ(unpack.out.toUtf8(), ReadAll(QStringLiteral(ARCSAGA_SOURCE_DIR "/resources/arcsaga-patch.1")));
    const QString page = dir_.filePath(QStringLiteral("arcsaga-patch.1"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(unpack.out.toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const QStringList groff{QStringLiteral("-k"), QStringLiteral("-man"), QStringLiteral("-Tutf8")};
    const ToolRun check =
        RunTool(Tool("groff"), groff + QStringList{QStringLiteral("-ww"), QStringLiteral("-z"), page}, env);
    EXPECT_EQ(check.exitCode, 0) << Describe(check);
    EXPECT_EQ(check.err, QString()) << Describe(check);
    const ToolRun shown = RunTool(Tool("groff"), groff + QStringList{QStringLiteral("-P-cbou"), page}, env);
    ASSERT_EQ(shown.exitCode, 0) << Describe(shown);
    for (const char* section : {"SAVE FILES", "CHANGE HISTORY", "ENVIRONMENT", "FILES"}) {
        EXPECT_TRUE(shown.out.contains(QStringLiteral("\n%1\n").arg(QString::fromLatin1(section))))
            << "section " << section;
    }
    for (const char* topic :
         {"XDG_DATA_HOME", "history.sqlite3", "compatdata", "元に戻す", "バックアップから復元"})
        EXPECT_TRUE(shown.out.contains(QString::fromUtf8(topic))) << topic;

    QString text = unpack.out;
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    EXPECT_TRUE(text.contains(QStringLiteral("\"arcsaga-patch %1\"").arg(Version()))) << "the page's version";
    const ToolRun help = RunTool(Exe(), {QStringLiteral("--help")}, WithoutDisplay());
    ASSERT_EQ(help.exitCode, 0) << Describe(help);
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[A-Za-z][\\w-]*"));
    int options = 0;
    for (auto match = option.globalMatch(help.out); match.hasNext(); ++options) {
        const QString name = match.next().captured();
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << " is not in the manual page";
    }
    EXPECT_GE(options, 4) << "-h, --help, -V, --version";
}

// A status record as the search screen finds it: the seven words the user types, at their
// offsets, and the game's own words between them, which no change may touch.
constexpr int kRoadTimeoutMs = 300000;

struct Word {
    int offset;
    bool typed;  // one of the seven fields on the screens
    std::uint16_t before;
    std::uint16_t after;
};
constexpr std::array<Word, 11> kStatusRecord{{
    {0, true, 87, 100},  // 武力, to its maximum
    {2, true, 64, 99},   // 知力
    {4, true, 92, 5},    // 魅力, a shorter number over a longer one
    {6, true, 45, 0},    // 外交, to zero
    {8, false, 0xBEEF, 0xBEEF},
    {10, true, 78, 100},  // 忠誠
    {12, false, 0x1234, 0x1234},
    {14, false, 0xCAFE, 0xCAFE},
    {16, true, 850, 1000},  // 兵数, to its maximum
    {18, false, 0x5A5A, 0x5A5A},
    {20, true, 66, 7},  // 士気
}};
constexpr int kFileSize = 4096;
constexpr int kRecordAt = 3001;  // odd: records are found at any byte

QString TypedValues(bool after)
{
    QStringList values;
    for (const Word& word : kStatusRecord) {
        if (word.typed)
            values << QString::number(after ? word.after : word.before);
    }
    return values.join(QLatin1Char(','));
}

// The record as the sample-save tool plants it: the seven fields, then the game's own words.
QStringList StatusPlants(bool after)
{
    QStringList plants{QStringLiteral("status@%1=%2").arg(kRecordAt).arg(TypedValues(after))};
    for (const Word& word : kStatusRecord) {
        if (!word.typed)
            plants << QStringLiteral("words@%1=%2")
                          .arg(kRecordAt + word.offset)
                          .arg(after ? word.after : word.before);
    }
    return plants;
}

// Writes a save file of kFileSize bytes with those plantings through the sample-save tool, its
// folder made first, and returns its bytes.
QByteArray WriteSample(const QString& path, const QStringList& plants)
{
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const ToolRun tool =
        RunTool(QStringLiteral(ARCSAGA_SAMPLE_SAVE), QStringList{path, QString::number(kFileSize)} + plants,
                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(tool.exitCode, 0) << Describe(tool);
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes.size(), kFileSize) << path.toStdString();
    return bytes;
}

// The installed program on a private X server (started by the road script), with its settings
// and lock in this test's folder.
class InstalledOnX : public InstalledProgram {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed: no X server to drive the program on";
        }
        InstalledProgram::SetUp();
        if (HasFatalFailure())
            return;
        config_ = dir_.filePath(QStringLiteral("config"));
        const QString runtime = dir_.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(config_));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.remove(QStringLiteral("DISPLAY"));
        env_.insert(QStringLiteral("HOME"), dir_.path());
        env_.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env_.insert(QStringLiteral("ROAD_LOG"), dir_.filePath(QStringLiteral("program.log")));
    }

    ToolRun Road(const QStringList& arguments)
    {
        // A road's every wait has its own timeout; the whole may take minutes on a busy machine
        // with the sanitizer build.
        return RunTool(
            QStringLiteral("bash"),
            QStringList{QStringLiteral(ARCSAGA_SOURCE_DIR "/tests/e2e/installed_road.sh")} + arguments, env_,
            dir_.path(), kRoadTimeoutMs);
    }

    // What a save with those plantings holds: the bytes a road must leave behind.
    QByteArray Sample(const QStringList& plants) const
    {
        return WriteSample(dir_.filePath(QStringLiteral("expected.dat")), plants);
    }

    QString config_;
    QProcessEnvironment env_;
};

TEST_F(InstalledOnX, ChangesAStatusRecordDrivenByTheKeyboard)
{
    const QString save = dir_.filePath(QStringLiteral("saves/avsave01.dat"));
    const QByteArray original = WriteSample(save, StatusPlants(false));
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(save).constData(), &before), 0);

    const ToolRun road = Road({QStringLiteral("change"), Exe(), save, TypedValues(false), TypedValues(true)});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);

    // Exactly the seven typed words changed; the game's words and every other byte are as they were.
    EXPECT_EQ(ReadAll(save), Sample(StatusPlants(true)));
    EXPECT_EQ(ReadAll(save + QStringLiteral(".bak")), original) << "the backup holds the original bytes";
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(save).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place";
    // The screens stored their placements in this test's settings file, not the user's.
    EXPECT_TRUE(ReadAll(config_ + QStringLiteral("/arcsaga-patch/arcsaga-patch.ini")).contains("UNIT8"));
}

// The same change, then taken back through 変更履歴 by keys alone: the record holds its original
// bytes again, the backup is still the file before the change (an undo makes none), and the
// history keeps both entries.
TEST_F(InstalledOnX, UndoesItsChangeThroughTheHistoryWindow)
{
    const QString save = dir_.filePath(QStringLiteral("saves/avsave02.dat"));
    const QByteArray original = WriteSample(save, StatusPlants(false));

    const ToolRun road =
        Road({QStringLiteral("change-undo"), Exe(), save, TypedValues(false), TypedValues(true)});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);

    EXPECT_EQ(ReadAll(save), original) << "the undo put the record's bytes back";
    EXPECT_EQ(ReadAll(save + QStringLiteral(".bak")), original) << "the undo left the backup alone";
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("data/arcsaga-patch/history.sqlite3"))))
        << "the history lives in the user's data folder";
}

// A realm's national power (gold, gems, livestock, lesser demons) in a save at kRealmAt.
constexpr int kRealmAt = 1001;
using TRealm = std::array<std::uint16_t, 4>;
constexpr TRealm kRealmBefore{720, 340, 75, 12};
constexpr TRealm kRealmAfter{999, 340, 99, 12};

QString Typed(const TRealm& realm)
{
    QStringList values;
    for (std::uint16_t value : realm) values << QString::number(value);
    return values.join(QLatin1Char(','));
}

// The plantings of the general's record and of the realm.
QStringList WithRealm(QStringList plants, const TRealm& realm)
{
    return plants << QStringLiteral("national@%1=%2").arg(kRealmAt).arg(Typed(realm));
}

// A general changed, then a realm of the same save; in 変更履歴 the general's change alone is
// undone (the realm's stays; the undo leaves the backup alone), then the whole file is restored
// from the backup, which is the file before the latest change, the realm's: the save holds the
// general changed and the realm as found, and the backup what the undo left (the general as
// found, the realm changed). Both edit dialogs are walked by Tab alone, as a player does: Tab
// three times, the new values with Tab after each, Tab after the last field, Return; a Tab stop
// after the last field would take that Return and neither change would be written.
TEST_F(InstalledOnX, ChangesAGeneralAndARealmUndoesTheFirstOnlyAndRestoresTheBackup)
{
    const QString save = dir_.filePath(QStringLiteral("saves/avsave04.dat"));
    WriteSample(save, WithRealm(StatusPlants(false), kRealmBefore));

    const ToolRun road = Road({QStringLiteral("two-changes"), Exe(), save, TypedValues(false),
                               TypedValues(true), Typed(kRealmBefore), Typed(kRealmAfter)});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);

    EXPECT_EQ(ReadAll(save), Sample(WithRealm(StatusPlants(true), kRealmBefore)))
        << "restored: the file before the realm's change";
    EXPECT_EQ(ReadAll(save + QStringLiteral(".bak")), Sample(WithRealm(StatusPlants(false), kRealmAfter)))
        << "the state before the restore: the undo took back the general only";
}

// F1 on the search screen shows the help page, installed under share/ or beside the program in
// the build folder.
TEST_F(InstalledOnX, FindsItsHelpPageInstalledAndInTheBuildFolder)
{
    for (const QString& exe : {Exe(), QStringLiteral(ARCSAGA_EXE)}) {
        SCOPED_TRACE(exe.toStdString());
        const ToolRun road = Road({QStringLiteral("help"), exe});
        EXPECT_EQ(road.exitCode, 0) << Describe(road);
    }
}

// A save named on the command line, here by a path relative to the working folder, is chosen
// when the search screen opens (its title names it) and becomes the last save chosen in the
// settings file; the next start, with no argument, opens with it again.
TEST_F(InstalledOnX, OpensWithTheSaveNamedOnTheCommandLineAndAgainAtTheNextStart)
{
    const QString save = dir_.filePath(QStringLiteral("saves/avsave03.dat"));
    WriteSample(save, StatusPlants(false));
    const ToolRun named = Road({QStringLiteral("preselect"), Exe(), QStringLiteral("avsave03.dat"),
                                QStringLiteral("saves/avsave03.dat")});
    ASSERT_EQ(named.exitCode, 0) << Describe(named);
    const QSettings settings(config_ + QStringLiteral("/arcsaga-patch/arcsaga-patch.ini"),
                             QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("SOFTWARE/KVT/ARCSAGA_E/Files/LastSave")).toString(), save);

    const ToolRun next = Road({QStringLiteral("preselect"), Exe(), QStringLiteral("avsave03.dat")});
    EXPECT_EQ(next.exitCode, 0) << Describe(next);
}

// "Open with" while the program runs, through the real program on X: a second start with another
// save while the first runs makes the first show that save (its title names it) and ends at once
// with exit code 0, without 「すでに起動しています」; the save becomes the last one chosen.
TEST_F(InstalledOnX, AStartWithASaveWhileItRunsHandsTheSaveToTheRunningCopy)
{
    const QString save = dir_.filePath(QStringLiteral("saves/avsave05.dat"));
    WriteSample(save, StatusPlants(false));
    const ToolRun road = Road({QStringLiteral("hand-over"), Exe(), QStringLiteral("avsave05.dat"), save});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);
    const QSettings settings(config_ + QStringLiteral("/arcsaga-patch/arcsaga-patch.ini"),
                             QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("SOFTWARE/KVT/ARCSAGA_E/Files/LastSave")).toString(), save);
}

// The help window is there to be read while the search screen is open: it takes the keyboard
// (Escape closes it) although the search screen is modal.
TEST_F(InstalledOnX, HelpWindowTakesTheKeyboardBesideTheSearchScreen)
{
    const ToolRun road = Road({QStringLiteral("help-close"), Exe()});
    EXPECT_EQ(road.exitCode, 0) << Describe(road);
}

// The start command on a machine with no display, after the build: it says so and shows how to
// start the program under xvfb-run, and ends instead of waiting.
TEST(StartCommand, WithoutADisplaySaysSoAndShowsTheXvfbRunForm)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("ARCSAGA_BUILD_DIR"), QStringLiteral(ARCSAGA_BUILD_DIR));
    const ToolRun run =
        RunTool(QStringLiteral("bash"), {QStringLiteral(ARCSAGA_SOURCE_DIR "/scripts/run.sh")}, env);
    ASSERT_TRUE(run.finished) << Describe(run);
    EXPECT_NE(run.exitCode, 0) << "the program cannot start";
    EXPECT_TRUE(run.err.contains(QStringLiteral("No display"))) << Describe(run);
    // The command shown starts this build's program.
    const QString shown =
        run.err.section(QStringLiteral("xvfb-run -a "), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
    ASSERT_FALSE(shown.isEmpty()) << Describe(run);
    EXPECT_EQ(QFileInfo(QDir(QStringLiteral(ARCSAGA_SOURCE_DIR)).filePath(shown)).canonicalFilePath(),
              QFileInfo(QStringLiteral(ARCSAGA_EXE)).canonicalFilePath())
        << shown.toStdString();
}

}  // namespace
}  // namespace arcsaga::test
