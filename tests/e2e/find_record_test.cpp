// End to end, through the built program on a private X server with a window manager, driven by
// key presses (find_road.sh): searches with unknown values, the candidate list compared with an
// earlier save, a search with every value typed as before, and a save another program holds.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "tool_run.h"
#include "x_road_test.h"
#include "tools/sample_save.h"

namespace arcsaga::test {
namespace {

constexpr int kRoadTimeoutMs = 300000;
constexpr int kFileSize = 8192;

// The eleven words of a status record (offsets 0, 2, ... 20): the seven fields at 0, 2, 4, 6,
// 10, 16 and 20, the game's own words between them.
using TGeneral = std::array<std::uint16_t, 11>;
constexpr TGeneral kPlanted{87, 64, 92, 45, 0xBEEF, 78, 0x1234, 0xCAFE, 850, 0x5A5A, 66};

// A save image of the sample saves' bytes, varied like a game's.
QByteArray Filler()
{
    const std::vector<std::uint8_t> bytes = SampleFiller(kFileSize);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The general's eleven words at `at`, as the sample saves plant them.
void Put(QByteArray& image, int at, const TGeneral& general)
{
    PlantWords(
        std::span(reinterpret_cast<std::uint8_t*>(image.data()), static_cast<std::size_t>(image.size())),
        static_cast<std::size_t>(at), general);
}

// The image with the troops of the general at `at` changed.
QByteArray WithTroops(QByteArray image, int at, std::uint16_t troops)
{
    image[at + 16] = static_cast<char>(troops & 0xff);
    image[at + 17] = static_cast<char>(troops >> 8);
    return image;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FindRecord : public XRoadTest {
protected:
    void SetUp() override
    {
        XRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("saves"))));
    }

    QString Save(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(QStringLiteral("saves/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    ToolRun Road(const QStringList& arguments)
    {
        return RunTool(QStringLiteral("bash"),
                       QStringList{QStringLiteral(ARCSAGA_SOURCE_DIR "/tests/e2e/find_road.sh")} + arguments,
                       env_, dir_.path(), kRoadTimeoutMs);
    }
};

// 知力 and 兵数 unknown: the edit dialog shows the planted general's real values in them, so that
// changing 武力 alone and pressing 変更 writes exactly that one word (a dialog that showed
// anything else there would write it over the record's values).
TEST_F(FindRecord, UnknownFieldsOfferTheRecordWithItsRealValues)
{
    QByteArray image = Filler();
    Put(image, 3001, kPlanted);
    const QString save = Save(QStringLiteral("avsave01.dat"), image);
    const ToolRun road = Road({QStringLiteral("change"), QStringLiteral(ARCSAGA_EXE), save,
                               QStringLiteral("87,?,92,45,78,?,66"), QStringLiteral("100,,,,,,")});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);
    TGeneral changed = kPlanted;
    changed[0] = 100;
    QByteArray expected = image;
    Put(expected, 3001, changed);
    EXPECT_EQ(ReadAll(save), expected);
}

// Every field unknown: the message, no edit dialog, and the file as it was.
TEST_F(FindRecord, ASearchWithEveryFieldUnknownIsRefused)
{
    QByteArray image = Filler();
    Put(image, 3001, kPlanted);
    const QString save = Save(QStringLiteral("avsave01.dat"), image);
    const ToolRun road =
        Road({QStringLiteral("refused"), QStringLiteral(ARCSAGA_EXE), save, QStringLiteral("?,?,?,?,?,?,?")});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);
    EXPECT_EQ(ReadAll(save), image);
    EXPECT_FALSE(QFileInfo::exists(save + QStringLiteral(".bak")));
}

// Forty generals share the four values the user could read; an earlier save differs only in the
// troops of one of them, the eighteenth from the start of the file (the twenty-third offered).
// 一覧 → 別のセーブと比べる → 違う候補だけ leaves it alone, Enter goes to it, and 変更 changes its
// troops only; the earlier save is only read.
TEST_F(FindRecord, TheComparisonWithAnEarlierSaveFindsTheOneGeneralWhoseTroopsFell)
{
    constexpr int kGenerals = 40, kTarget = 17, kFirst = 200, kStride = 90;
    QByteArray image = Filler();
    QByteArray earlier = image;
    for (int k = 0; k < kGenerals; ++k) {
        const auto n = static_cast<std::uint16_t>(k);
        TGeneral general{70,
                         60,
                         50,
                         40,
                         static_cast<std::uint16_t>(0x1000 + n),
                         static_cast<std::uint16_t>(50 + n),
                         n,
                         n,
                         static_cast<std::uint16_t>(300 + 10 * n),
                         static_cast<std::uint16_t>(0xA000 + n),
                         static_cast<std::uint16_t>(20 + n)};
        Put(image, kFirst + kStride * k, general);
        if (k == kTarget)
            general[8] = static_cast<std::uint16_t>(general[8] + 50);  // more troops before the battle
        Put(earlier, kFirst + kStride * k, general);
    }
    const QString save = Save(QStringLiteral("avsave01.dat"), image);
    const QString other = Save(QStringLiteral("avsave00.dat"), earlier);
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(other).constData(), &before), 0);

    const ToolRun road = Road({QStringLiteral("compare"), QStringLiteral(ARCSAGA_EXE), save,
                               QStringLiteral("70,60,50,40,?,?,?"), other, QStringLiteral(",,,,,999,")});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);
    EXPECT_EQ(ReadAll(save), WithTroops(image, kFirst + kStride * kTarget, 999))
        << "the target's troops only";
    EXPECT_EQ(ReadAll(other), earlier) << "the earlier save is only read";
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(other).constData(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral(".bak")));
}

// Forty generals share every value the player can read in the save searched; only the target's
// troops fell from the first save to it and rose in the third. 一覧 → the first save, 兵数
// 減った and the rest 同じ → the third save, 兵数 増えた → one candidate; Enter, and 変更 changes
// its troops only. The other two saves are only read.
TEST_F(FindRecord, NarrowingOverThreeSavesFindsTheGeneralWhoseTroopsFellThenRose)
{
    constexpr int kGenerals = 40, kTarget = 23, kFirst = 200, kStride = 90;
    QByteArray first = Filler();
    QByteArray image = first;
    QByteArray third = first;
    for (int k = 0; k < kGenerals; ++k) {
        const auto n = static_cast<std::uint16_t>(k);
        TGeneral general{70, 60, 50, 40,  static_cast<std::uint16_t>(0x1000 + n),
                         80, n,  n,  500, static_cast<std::uint16_t>(0xA000 + n),
                         90};
        Put(image, kFirst + kStride * k, general);
        if (k == kTarget)
            general[8] = 600;  // before the battle
        Put(first, kFirst + kStride * k, general);
        if (k == kTarget)
            general[8] = 700;  // recovered after it
        Put(third, kFirst + kStride * k, general);
    }
    const QString firstPath = Save(QStringLiteral("avsave01.dat"), first);
    const QString save = Save(QStringLiteral("avsave02.dat"), image);
    const QString thirdPath = Save(QStringLiteral("avsave03.dat"), third);
    // Saved in that order, an hour apart.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [path, ago] :
         {std::pair{firstPath, 7200}, std::pair{save, 3600}, std::pair{thirdPath, 0}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-ago), QFileDevice::FileModificationTime));
    }

    const ToolRun road =
        Road({QStringLiteral("narrow"), QStringLiteral(ARCSAGA_EXE), save,
              QStringLiteral("70,60,50,40,80,500,90"), firstPath, thirdPath, QStringLiteral(",,,,,999,")});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);
    EXPECT_EQ(ReadAll(save), WithTroops(image, kFirst + kStride * kTarget, 999))
        << "the target's troops only";
    EXPECT_EQ(ReadAll(firstPath), first) << "the other saves are only read";
    EXPECT_EQ(ReadAll(thirdPath), third);
}

// Every value typed, two records holding them: as before, the one nearest the end comes first
// and 変更 there changes it alone.
TEST_F(FindRecord, APlainSearchOffersTheRecordNearestTheEndFirst)
{
    QByteArray image = Filler();
    Put(image, 1001, kPlanted);
    Put(image, 3001, kPlanted);
    const QString save = Save(QStringLiteral("avsave01.dat"), image);
    const ToolRun road = Road({QStringLiteral("change"), QStringLiteral(ARCSAGA_EXE), save,
                               QStringLiteral("87,64,92,45,78,850,66"), QStringLiteral("100,,,,,,")});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);
    TGeneral changed = kPlanted;
    changed[0] = 100;
    QByteArray expected = image;
    Put(expected, 3001, changed);
    EXPECT_EQ(ReadAll(save), expected) << "the record nearer the end, alone";
}

// The image with the planted general at `at` given the force `force`.
QByteArray WithForce(const QByteArray& image, int at, std::uint16_t force)
{
    TGeneral changed = kPlanted;
    changed[0] = force;
    QByteArray expected = image;
    Put(expected, at, changed);
    return expected;
}

// A game that holds the save open without a lock, as a Windows game under Wine does (Wine keeps
// Windows' share modes inside wineserver): a process named wineserver, started from a copy of
// sleep, with the save open on a descriptor. Ends with the test.
class HeldSave {
public:
    HeldSave(const QString& folder, const QString& save, bool writing)
    {
        const QString program = folder + QStringLiteral("/wineserver");
        QFile::remove(program);
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        if (sleep.isEmpty() || !QFile::copy(sleep, program) ||
            !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return;
        const QString open = writing ? QStringLiteral("exec 3<>\"$1\"") : QStringLiteral("exec 3<\"$1\"");
        process_.start(QStringLiteral("bash"),
                       {QStringLiteral("-c"), open + QStringLiteral(" && exec \"$2\" 600"),
                        QStringLiteral("holder"), save, program});
        if (!process_.waitForStarted(10000))
            return;
        // Held once bash has become the program (the descriptor stays open across the exec).
        for (int i = 0; i < 200 && !ready_; ++i) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(process_.processId()));
            ready_ = comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "wineserver";
            if (!ready_)
                QThread::msleep(25);
        }
    }
    ~HeldSave()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }
    bool ready() const { return ready_; }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    bool ready_ = false;
};

// The game holds the save open for writing: the search ends at once with the in-use failure
// naming wineserver and its process id, and the file is left as it was. Catches a change written
// into a save the game is writing (no lock shows it: only its open descriptor does).
TEST_F(FindRecord, ASaveTheGameHoldsOpenForWritingIsNotWrittenAndTheMessageNamesTheGame)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/install-deps.sh installs it)";
    QByteArray image = Filler();
    Put(image, 3001, kPlanted);
    const QString save = Save(QStringLiteral("avsave01.dat"), image);
    const HeldSave game(dir_.path(), save, true);
    ASSERT_TRUE(game.ready());

    const ToolRun road = Road({QStringLiteral("failed"), QStringLiteral(ARCSAGA_EXE), save,
                               QStringLiteral("87,64,92,45,78,850,66")});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);
    EXPECT_TRUE(road.out.contains(QStringLiteral("書き換え処理でエラーが発生しました。"))) << Describe(road);
    EXPECT_TRUE(road.out.contains(
        QStringLiteral("ゲームなどほかのプログラムがファイル「%1」を使用中です（wineserver、PID %2）。")
            .arg(save)
            .arg(game.pid())))
        << Describe(road);
    EXPECT_EQ(ReadAll(save), image);
    EXPECT_FALSE(QFileInfo::exists(save + QStringLiteral(".bak")));
}

// A program that only reads the save (a file indexer, a backup tool) does not stop the change.
TEST_F(FindRecord, ASaveAnotherProgramOnlyReadsIsChanged)
{
    QByteArray image = Filler();
    Put(image, 3001, kPlanted);
    const QString save = Save(QStringLiteral("avsave01.dat"), image);
    const HeldSave reader(dir_.path(), save, false);
    ASSERT_TRUE(reader.ready());

    const ToolRun road = Road({QStringLiteral("change"), QStringLiteral(ARCSAGA_EXE), save,
                               QStringLiteral("87,64,92,45,78,850,66"), QStringLiteral("100,,,,,,")});
    ASSERT_EQ(road.exitCode, 0) << Describe(road);
    EXPECT_EQ(ReadAll(save), WithForce(image, 3001, 100));
}

}  // namespace
}  // namespace arcsaga::test
