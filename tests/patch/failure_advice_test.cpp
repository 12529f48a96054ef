// The closing message's line of a failure: the file concerned and the system's reason where
// they matter, the kind's line alone where they do not; and a run whose backup is blocked by a
// folder, which used to blame the free disk space and name no file.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <sys/stat.h>

#include "patch/failure_advice.h"
#include "run_fixture.h"

namespace arcsaga::test {
namespace {

const TFailurePlaces kPlaces{"/s/avsave01.dat", "/real/avsave01.dat.bak"};

TEST(FailureLine, NamesTheFileAndTheSystemsReasonWhereTheyMatter)
{
    struct Case {
        TFailureKind kind;
        int code;
        TFailurePlaces places;
        const char* line;
        std::vector<TFileWriter> writers = {};  // Locked: the programs seen holding the save
    };
    const Case cases[] = {
        {TFailureKind::BackupFailed, EISDIR, kPlaces,
         "バックアップ「/real/"
         "avsave01.dat.bak」を作成できませんでした。理由：ファイルの場所にフォルダがあります（EISDIR）。"
         "ファイルは変更していません。"},
        // Without the system's reason the old hint stays.
        {TFailureKind::BackupFailed, 0, kPlaces,
         "バックアップ「/real/"
         "avsave01.dat.bak」を作成できませんでした（ディスクの空き容量などを確認してください）。ファイル"
         "は変更していません。"},
        {TFailureKind::OpenFailed, EIO, kPlaces,
         "ファイル「/s/"
         "avsave01."
         "dat」を開けませんでした。理由：入出力エラーが発生しました（EIO）。ファイルは変更していません。"},
        {TFailureKind::NoPermission, EROFS, kPlaces,
         "ファイル「/s/"
         "avsave01.dat」に書き込む権限がありません。理由：読み取り専用のファイルシステムです（EROFS）。ファイ"
         "ルの権限や読み取り専用の設定を確認してください。"},
        {TFailureKind::Locked, EWOULDBLOCK, kPlaces,
         "ゲームなどほかのプログラムがファイル「/s/"
         "avsave01.dat」を使用中です。そのプログラムを終了してから、もう一度検索し"
         "てください。"},
        // Held open for writing without a lock: the line says which program to close.
        {TFailureKind::Locked,
         0,
         kPlaces,
         "ゲームなどほかのプログラムがファイル「/s/avsave01.dat」を使用中です（wineserver、PID 4242）。"
         "そのプログラムを終了してから、もう一度検索してください。",
         {{"wineserver", 4242}}},
        {TFailureKind::Locked,
         0,
         kPlaces,
         "ゲームなどほかのプログラムがファイル「/s/avsave01.dat」を使用中です（wineserver、PID 4242／"
         "ArcvaleSaga.exe、PID 4250）。そのプログラムを終了してから、もう一度検索してください。",
         {{"wineserver", 4242}, {"ArcvaleSaga.exe", 4250}}},
        {TFailureKind::ReadFailed, 0, kPlaces,
         "ファイル「/s/avsave01.dat」を最後まで読み込めませんでした。ファイルは変更していません。"},
        {TFailureKind::WriteNotRestored, ENOSPC, kPlaces,
         "書き込みに失敗し、元に戻すこともできませんでした。理由：ディスクに空きがありません（ENOSPC）。バッ"
         "クアップ「/real/"
         "avsave01.dat.bak」から復元してください。"},
        {TFailureKind::WriteRestored, ENOSPC, kPlaces,
         "書き込みに失敗したため、元のデータを書き戻しました。理由：ディスクに空きがありません（ENOSPC）。フ"
         "ァイルは変更前"
         "のままです。"},
        // A place not known is left out rather than shown empty.
        {TFailureKind::OpenFailed, 0, {}, "ファイルを開けませんでした。ファイルは変更していません。"},
        // Kinds about the record, not a file, keep their line.
        {TFailureKind::ChangedOnDisk, 0, kPlaces, FailureAdvice(TFailureKind::ChangedOnDisk)},
        {TFailureKind::BadValue, EINVAL, kPlaces, FailureAdvice(TFailureKind::BadValue)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        TRunFailure failure{c.kind, "log text", c.code};
        failure.writers = c.writers;
        EXPECT_EQ(FailureLine(failure, c.places), c.line);
    }
}

class BlockedBackupTest : public RunFixture {};

// A folder where the backup goes: the message says so and names the backup, the save stays.
TEST_F(BlockedBackupTest, AFolderInTheWayOfTheBackupIsNamedWithTheSystemsReason)
{
    const Bytes original = Image(300, {{StatusKind(), 100, kStatusValues}});
    ASSERT_EQ(mkdir(backup.c_str(), 0700), 0);
    ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};

    EXPECT_EQ(RunOn(StatusKind(), original, kStatusValues), TSearchOutcome::soFailed);

    EXPECT_EQ(failure.kind, TFailureKind::BackupFailed) << failure.reason;
    EXPECT_EQ(ui.calls.back(),
              "Closing 書き換え処理でエラーが発生しました。\nバックアップ「" + backup +
                  "」を作成できませんでした。理由：ファイルの場所にフォルダがあります（EISDIR）。ファイル"
                  "は変更していません。|ファイル書き換え処理|Warning");
    EXPECT_EQ(ReadBytes(save), original);
}

}  // namespace
}  // namespace arcsaga::test
