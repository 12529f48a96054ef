// Tests of the restore from the backup on real files: the two files change places in place, a
// second restore takes the first back, and a refused restore changes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "history/change_history.h"
#include "history/history_operations.h"
#include "history_fixture.h"
#include "savefile/file_paths.h"
#include "savefile/file_stream.h"
#include "savefile/file_operations.h"

namespace arcsaga::test {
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

// The seam's renames and folder flushes in their order; the rename of the kept copy to the
// backup (the restore's last step) fails.
class LastRenameFails : public TFileOperations {
public:
    std::vector<std::string> calls;

    void Rename(const std::string& from, const std::string& to) override
    {
        calls.push_back("rename " + NameOf(from) + " " + NameOf(to));
        if (from.find(".before-restore-") != std::string::npos)
            throw EFileStreamError("cannot rename \"" + from + "\": " + std::strerror(EIO), EIO);
        TFileOperations::Rename(from, to);
    }
    void SyncFolder(const std::string& path) override
    {
        calls.push_back("sync " + NameOf(path));
        TFileOperations::SyncFolder(path);
    }
};

// Catches a restore that leaves the swap itself unflushed when its last step fails (the save's
// new name would not survive a power cut), and one whose entry still claims it made the backup,
// so that a later restore question names the restore as the backup's change although the
// backup beside the save is no file the restore made.
TEST_F(BackupRestoreTest, ALastRenameThatFailsStillFlushesTheSwapAndClaimsNoBackup)
{
    WriteBytes(save, played);
    WriteBytes(backup, older);
    LastRenameFails files;

    const TOperationResult result = RestoreFromBackup(history, ResolveSaveIdentity(save), files);

    ASSERT_TRUE(result.Done()) << result.failure.reason;
    ASSERT_FALSE(result.keptCopy.empty());
    EXPECT_EQ(result.problemCode, EIO) << "the failed step is told with its reason";
    EXPECT_EQ(ReadBytes(save), older);
    EXPECT_EQ(ReadBytes(result.keptCopy), played);
    const auto swap =
        std::find(files.calls.begin(), files.calls.end(), "rename avsave01.dat.bak avsave01.dat");
    ASSERT_NE(swap, files.calls.end());
    EXPECT_NE(std::find(swap, files.calls.end(), "sync avsave01.dat"), files.calls.end())
        << "the swap is flushed although the step after it fails";

    const std::vector<TChangeEntry> entries = history.List(save).value();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].madeBackup);
    // The user puts the kept copy back as the backup himself: no change of the program made it.
    RenameFile(result.keptCopy, backup);
    EXPECT_FALSE(EntryOfBackup(entries, BackupOf(ResolveSaveIdentity(save))).has_value());
}

}  // namespace
}  // namespace arcsaga::test
