// Tests of the restore from the backup on real files: the two files change places in place, a
// second restore takes the first back, and a refused restore changes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "history/change_history.h"
#include "history/history_operations.h"
#include "history_fixture.h"
#include "platform/file_paths.h"
#include "platform/file_stream.h"

namespace arcsaga {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

class BackupRestoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    TChangeHistory history{folder.File("history.sqlite3")};
    const std::string save = folder.File("avsave01.dat");
    const std::string backup = save + ".bak";
    const Bytes played = Bytes(3000, 0x11);  // what the game saved since the backup was made
    const Bytes older = Bytes(2048, 0x22);   // the backup, of another length
};

// Catches a restore that loses the save's mode, that loses the played state instead of moving
// it to the backup, that leaves its kept copy about, or that cannot be reversed; and an
// unrecorded restore.
TEST_F(BackupRestoreTest, SwapsTheFilesInPlaceAndASecondRestoreTakesItBack)
{
    WriteBytes(save, played);
    WriteBytes(backup, older);
    ASSERT_EQ(::chmod(save.c_str(), 0640), 0);
    const struct stat before = StatPath(save);

    const TOperationResult first = RestoreFromBackup(history, ResolveSaveIdentity(save));

    ASSERT_TRUE(first.Done()) << first.failure.reason;
    EXPECT_EQ(ReadBytes(save), older);
    EXPECT_EQ(ReadBytes(backup), played) << "the state before the restore is kept";
    const struct stat after = StatPath(save);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(StatPath(backup).st_ino, before.st_ino) << "the save's own file became the backup, uncopied";
    EXPECT_TRUE(first.recorded) << first.historyError;
    const auto listed = history.List(save);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 1u);
    EXPECT_EQ(listed.value()[0].action, TChangeAction::Restore);

    const TOperationResult second = RestoreFromBackup(history, ResolveSaveIdentity(save));

    ASSERT_TRUE(second.Done()) << second.failure.reason;
    EXPECT_EQ(ReadBytes(save), played);
    EXPECT_EQ(ReadBytes(backup), older);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"avsave01.dat", "avsave01.dat.bak", "history.sqlite3"}))
        << "no temporary file is left";
}

// Without a backup, or with the save held by the game, nothing is touched and the failure says
// which it was.
TEST_F(BackupRestoreTest, IsRefusedWithoutABackupAndWhileTheSaveIsLocked)
{
    WriteBytes(save, played);
    const TOperationResult none = RestoreFromBackup(history, ResolveSaveIdentity(save));
    EXPECT_EQ(none.failure.kind, TFailureKind::OpenFailed);
    EXPECT_FALSE(BackupOf(ResolveSaveIdentity(save)).has_value());

    WriteBytes(backup, older);
    {
        TFileStream game(save, TFileStream::Mode::OpenReadWrite);
        const TOperationResult locked = RestoreFromBackup(history, ResolveSaveIdentity(save));
        EXPECT_EQ(locked.failure.kind, TFailureKind::Locked);
    }
    EXPECT_EQ(ReadBytes(save), played);
    EXPECT_EQ(ReadBytes(backup), older);
    EXPECT_TRUE(history.List(save).value().empty()) << "nothing done, nothing recorded";
    const std::optional<TBackupInfo> info = BackupOf(ResolveSaveIdentity(save));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->size, static_cast<std::int64_t>(older.size()));
}

}  // namespace
}  // namespace arcsaga
