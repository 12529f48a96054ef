// End to end: 中止 pressed with real input (xdotool on Xvfb, with a window manager) while the
// built program works on a save of a few GiB that is not in the page cache. The widget tests send
// their presses to the button itself; a real event reaches the program's window first, and a
// filter that dropped it there left every run to its end.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "patch/record_layout.h"
#include "tool_run.h"
#include "tools/sample_save.h"

namespace arcsaga::test {
namespace {

// Long enough that a run which ignores the press is still reading seconds later.
constexpr std::int64_t kSaveSize = std::int64_t{3} << 30;
constexpr std::int64_t kRecordAt = kSaveSize - 4096 + 1;  // near the end: the scan starts there
constexpr int kRoadTimeoutMs = 300000;
constexpr int kAnswerMs = 1000;

// A general's status record near the end of the save, as the search screen types it.
const std::vector<int> kRecord{10, 20, 30, 40, 50, 60, 70};
const QString kRecordValues = QStringLiteral("10,20,30,40,50,60,70");
const QString kNewValues = QStringLiteral("11,21,31,41,51,61,71");
// Found nowhere: the filler's neighbouring bytes differ by 7, which no word up to 100 has.
const QString kAbsentValues = QStringLiteral("11,12,13,14,15,16,17");
const QString kAborted = QStringLiteral("書き換え処理は中止されました。");
const QByteArray kOlderBackup("the backup of an earlier change\n");

std::vector<std::uint8_t> Record()
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(StatusLayout().length), 0xA5);
    PlantRecord(bytes, 0, StatusLayout(), kRecord);
    return bytes;
}

struct Press {
    const char* name;
    const char* phase;  // "scan" or "backup", as cancel_road.sh takes it
    const char* how;    // "click", "return" or "space"
    bool cached;        // the save wholly in the page cache, else none of it
};

// A cached save's scan is over within a second, too soon to press 中止 in it reliably; its backup
// copy, which also writes and flushes the whole copy, is not.
const Press kPresses[] = {
    {"ClickDuringTheScan", "scan", "click", false},
    {"ReturnDuringTheScan", "scan", "return", false},
    {"SpaceDuringTheScan", "scan", "space", false},
    {"ClickDuringTheBackupCopy", "backup", "click", false},
    {"ReturnDuringTheBackupCopy", "backup", "return", false},
    {"ClickDuringTheBackupCopyOfACachedSave", "backup", "click", true},
    {"ReturnDuringTheBackupCopyOfACachedSave", "backup", "return", true},
};

struct FileState {
    std::int64_t size = 0;
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileState& o) const
    {
        return size == o.size && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};
void PrintTo(const FileState& s, std::ostream* os)
{
    *os << s.size << " bytes, inode " << s.inode << ", modified " << s.modified.tv_sec << "."
        << s.modified.tv_nsec;
}

FileState StateOf(const QString& path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {static_cast<std::int64_t>(st.st_size), st.st_ino, st.st_mtim};
}

// The tools, and one save for all cases (writing it costs seconds): real data, no holes, so that
// the scan and the backup copy read it from the disk. Removed with the test's folder.
class CancelOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "openbox", "xclip"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
        }
        ASSERT_TRUE(QFile::exists(QStringLiteral(ARCSAGA_EXE))) << "build the program first";
        ASSERT_TRUE(folder_.isValid());
        save_ = folder_.filePath(QStringLiteral("saves/avsave01.dat"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(save_).path()));
        const int fd = open(QFile::encodeName(save_).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> piece(std::size_t{8} << 20);
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>((i * 7 + 0x35) & 0xff);
        bool written = true;
        for (std::int64_t at = 0; at < kSaveSize && written; at += static_cast<std::int64_t>(piece.size()))
            written = pwrite(fd, piece.data(), piece.size(), at) == static_cast<ssize_t>(piece.size());
        close(fd);
        ASSERT_TRUE(written) << "could not write the large save (disk full?)";
    }

    QString BackupPath() const { return save_ + QStringLiteral(".bak"); }

    // The save as every case starts: the record, an older backup, nothing else beside it, and
    // none of its pages in the cache (the run reads from the disk, as after a reboot) or, when
    // cached, all of them (read through once, as after the game wrote it).
    void PrepareSave(bool cached)
    {
        QDir saves = QFileInfo(save_).dir();
        for (const QString& name : saves.entryList(QDir::Files)) {
            if (name != QFileInfo(save_).fileName()) {
                ASSERT_TRUE(saves.remove(name)) << name.toStdString();
            }
        }
        const int fd = open(QFile::encodeName(save_).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        const std::vector<std::uint8_t> record = Record();
        ASSERT_EQ(pwrite(fd, record.data(), record.size(), kRecordAt), static_cast<ssize_t>(record.size()));
        ASSERT_EQ(fdatasync(fd), 0);
        ASSERT_EQ(posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
        if (cached) {
            std::vector<char> piece(std::size_t{8} << 20);
            for (std::int64_t at = 0; at < kSaveSize;) {
                const ssize_t n = pread(fd, piece.data(), piece.size(), at);
                ASSERT_GT(n, 0) << "reading the save into the cache";
                at += n;
            }
        }
        close(fd);
        QFile backup(BackupPath());
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        ASSERT_EQ(backup.write(kOlderBackup), kOlderBackup.size());
    }

    // The program's settings, history and lock in a folder of this case's own.
    static QProcessEnvironment EnvironmentIn(const QTemporaryDir& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        chmod(QFile::encodeName(runtime).constData(), 0700);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("ROAD_LOG"), home.filePath(QStringLiteral("program.log")));
        return env;
    }

    // The text after "key: " on a line of the road's output; empty when there is none.
    static QString Field(const ToolRun& road, const char* key)
    {
        const QRegularExpression line(QStringLiteral("^%1: (.*)$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(road.out).captured(1);
    }

    std::vector<std::uint8_t> RecordNow() const
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(StatusLayout().length));
        const int fd = open(QFile::encodeName(save_).constData(), O_RDONLY);
        if (fd < 0 || pread(fd, bytes.data(), bytes.size(), kRecordAt) != static_cast<ssize_t>(bytes.size()))
            bytes.clear();
        if (fd >= 0)
            close(fd);
        return bytes;
    }

    QTemporaryDir folder_;
    QString save_;
};

// Catches a press of 中止 that the program drops (the run goes on to its end and says it found
// nothing, or writes the change), one that is answered late, a progress window that sank behind
// the search screen or lost the focus, and a cancelled change that touched the save or its
// backup, or left a copy beside them.
TEST_F(CancelOnX, EachPressOfCancelEndsTheRunAtOnceAndWritesNothing)
{
    for (const Press& press : kPresses) {
        SCOPED_TRACE(press.name);
        PrepareSave(press.cached);
        if (HasFatalFailure())
            return;
        const FileState before = StateOf(save_);
        const FileState backupBefore = StateOf(BackupPath());
        QStringList arguments{QStringLiteral(ARCSAGA_SOURCE_DIR "/tests/e2e/cancel_road.sh"),
                              QString::fromLatin1(press.phase), QStringLiteral(ARCSAGA_EXE), save_};
        if (QLatin1String(press.phase) == QLatin1String("backup"))
            arguments << kRecordValues << kNewValues;
        else
            arguments << kAbsentValues;
        arguments << QString::fromLatin1(press.how);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());

        const ToolRun road =
            RunTool(QStringLiteral("bash"), arguments, EnvironmentIn(home), home.path(), kRoadTimeoutMs);

        EXPECT_EQ(road.exitCode, 0) << Describe(road);
        EXPECT_EQ(Field(road, "message"), kAborted) << Describe(road);
        bool isNumber = false;
        const int answered = Field(road, "answered").toInt(&isNumber);
        EXPECT_TRUE(isNumber) << Describe(road);
        EXPECT_LT(answered, kAnswerMs) << "ms from the press to the closing message";
        RecordProperty(std::string(press.name) + "_answered_ms", answered);
        EXPECT_EQ(StateOf(save_), before) << "the save was not written";
        EXPECT_EQ(RecordNow(), Record());
        EXPECT_EQ(StateOf(BackupPath()), backupBefore) << "the older backup stays";
        QFile backup(BackupPath());
        EXPECT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_EQ(backup.readAll(), kOlderBackup);
        EXPECT_EQ(QFileInfo(save_).dir().entryList(QDir::Files),
                  (QStringList{QStringLiteral("avsave01.dat"), QStringLiteral("avsave01.dat.bak")}))
            << "no copy is left beside the save";
    }
}

}  // namespace
}  // namespace arcsaga::test
