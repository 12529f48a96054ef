// Tests of what the history says before an undo and a restore, on real files.
#include <gtest/gtest.h>

#include "change_fixture.h"
#include "history/entry_text.h"

namespace arcsaga::test {
namespace {

const std::string kSavedAgain =
    "この変更の後、セーブデータは保存し直されています。記録の値は変更したときのままなので、元に戻せます。";

// Catches an undo question that keeps quiet about a save the game wrote again since the change
// (the user would not know the file is a newer one), or says so when it is not.
TEST_F(ChangeFixture, TheUndoQuestionSaysWhenTheSaveWasSavedAgain)
{
    WriteBytes(save, SaveWith(kStatusValues));
    ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
    const TChangeEntry change = Newest();
    const std::string fresh = UndoQuestion(change, StateOf(change, Entries(), std::nullopt));
    EXPECT_EQ(fresh.rfind("この変更を元に戻しますか？\nステータス　0x00000BB8　武力 50→100", 0), 0u) << fresh;
    EXPECT_EQ(fresh.find(kSavedAgain), std::string::npos);

    GameSavesByRename(save, kGameByte);
    const std::string later = UndoQuestion(change, StateOf(change, Entries(), std::nullopt));
    EXPECT_NE(later.find(kSavedAgain), std::string::npos) << later;
}

// Catches a restore question that shows only a time and a size: it names the change the backup
// precedes (date, kind, position) and what the record becomes; and one that names a change the
// backup does not belong to.
TEST_F(ChangeFixture, TheRestoreQuestionNamesTheChangeTheBackupPrecedesAndTheRecordsDifference)
{
    WriteBytes(save, SaveWith(kStatusValues));
    ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
    const TSaveIdentity identity = ResolveSaveIdentity(save);
    const std::optional<TBackupInfo> info = BackupOf(identity);
    ASSERT_TRUE(info.has_value());
    const std::vector<TChangeEntry> entries = Entries();
    const std::optional<TChangeEntry> before = EntryOfBackup(entries, info);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->id, entries.front().id);

    const std::string question = RestoreQuestion(identity, *info, before, entries);
    EXPECT_NE(question.find("バックアップは " + LocalDateTimeText(before->when) +
                            " のステータス（0x00000BB8）の変更の前のセーブデータです。"),
              std::string::npos)
        << question;
    EXPECT_NE(question.find(
                  "復元すると、次の箇所の値が変わります。\nステータス（0x00000BB8）: 武力 100→50、知力 1→60"),
              std::string::npos)
        << question;

    // A backup no entry made (copied there by hand): the question does not pretend to know.
    WriteBytes(backup + ".copy", SaveWith(kStatusValues));
    RenameFile(backup + ".copy", backup);
    const std::optional<TBackupInfo> other = BackupOf(identity);
    EXPECT_FALSE(EntryOfBackup(entries, other).has_value());
    EXPECT_NE(RestoreQuestion(identity, *other, std::nullopt, entries).find("分かりません"),
              std::string::npos);
}

// Two generals changed, the first undone: the backup (the file before the second change) still
// holds the first change, and the question says that the restore brings it back, beside what
// it takes back of the second (a fault would show only the second's record).
TEST_F(ChangeFixture, TheRestoreQuestionShowsAnUndoneChangeTheBackupStillHolds)
{
    const std::vector<int> second = {51, 61, 71, 81, 91, 501, 96};
    WriteBytes(save, Planted(SaveWith(kStatusValues), {{StatusKind(), 6000, second}}));
    ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
    ASSERT_EQ(Change(second, {11, 12, 13, 14, 15, 16, 17}).kind, TFailureKind::None);
    std::vector<TChangeEntry> entries = Entries();
    const TOperationResult undone = Undo(entries.back());
    ASSERT_TRUE(undone.Done()) << undone.failure.reason;

    entries = Entries();
    const TSaveIdentity identity = ResolveSaveIdentity(save);
    const std::optional<TBackupInfo> info = BackupOf(identity);
    ASSERT_TRUE(info.has_value());
    const std::string question = RestoreQuestion(identity, *info, EntryOfBackup(entries, info), entries);
    EXPECT_NE(question.find("ステータス（0x00001770）: 武力 11→51"), std::string::npos) << question;
    EXPECT_NE(question.find("ステータス（0x00000BB8）: 武力 50→100"), std::string::npos) << question;
}

// The game saved after the change: the restore would set that progress aside without a word, and
// the file's date would go back. The question says when the game saved and where the progress
// goes; without a save of the game since, it says nothing of the kind (a fault either way
// hides the loss or cries wolf).
TEST_F(ChangeFixture, TheRestoreQuestionSaysWhenTheGameSavedSinceAndWhereThatProgressGoes)
{
    WriteBytes(save, SaveWith(kStatusValues));
    ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
    const TSaveIdentity identity = ResolveSaveIdentity(save);
    for (const bool gameSaved : {false, true}) {
        SCOPED_TRACE(gameSaved ? "the game saved since" : "only the program wrote it");
        if (gameSaved)
            GameSavesByRename(save, kGameByte);
        const std::optional<TBackupInfo> info = BackupOf(identity);
        ASSERT_TRUE(info.has_value());
        const std::vector<TChangeEntry> entries = Entries();
        const std::string question = RestoreQuestion(identity, *info, EntryOfBackup(entries, info), entries);
        const std::string told = "ゲームはバックアップの作成後、" +
                                 LocalDateTimeText(std::chrono::system_clock::time_point(
                                     std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                         std::chrono::nanoseconds(ModifiedNsOf(StatPath(save)))))) +
                                 " にもセーブしています。その進行は復元後のバックアップ " + backup +
                                 " に残り、セーブデータには含まれません。";
        EXPECT_EQ(question.find(told) != std::string::npos, gameSaved) << question;
    }
}

}  // namespace
}  // namespace arcsaga::test
