// One table of faults run against the three kinds of change the program makes (a change, an
// undo, a restore from the backup, the restore once by a hard link and once by a copy where the
// file system has no links): none leaves the save empty, shorter or mixed, each fails with its
// kind or succeeds, and the other state is always whole in a file the program names.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "change_fixture.h"
#include "savefile/held_lock.h"
#include "savefile/held_open.h"

namespace arcsaga::test {
namespace {

enum class TFault {
    FullDisk,              // no space for a new file: its writes and copies fail half way
    FailedWrite,           // the first write of the save fails half way (EIO)
    FailedWrites,          // every write of the save fails (ENOSPC), the put-back too
    FailedFlush,           // the first flush of any file fails (EIO)
    FailedRename,          // every rename fails
    FailedRenameToBackup,  // the rename that makes a file the backup fails
    ChangedOnDisk,         // the game rewrites a byte of the save once it is open
    ReplacedAtPath,        // the game renames a copy of the save over it once it is open
    Locked,                // the game holds the save locked (lockf)
    HeldForWriting,        // the game holds the save open for reading and writing, no lock (Wine)
    HeldForReading,        // another program only reads the save (an indexer, a backup tool)
};

// What faults a stream of the seam shows: shared by every stream the seam opens.
struct TFaultState {
    TFault fault;
    std::string save;
    bool writeFailed = false;
    bool flushFailed = false;
};

class FaultyStream : public TFileStream {
public:
    FaultyStream(const std::string& path, Mode mode, mode_t permissions, TFaultState& state)
        : TFileStream(path, mode, permissions), state_(state), created_(mode == Mode::CreateNew)
    {
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        if ((state_.fault == TFault::FullDisk && created_) ||
            (state_.fault == TFault::FailedWrite && path() == state_.save && !state_.writeFailed)) {
            state_.writeFailed = true;
            TFileStream::Write(buffer, count / 2);
            const int code = state_.fault == TFault::FullDisk ? ENOSPC : EIO;
            throw EFileStreamError("cannot write \"" + path() + "\": " + std::strerror(code), code);
        }
        if (state_.fault == TFault::FailedWrites && path() == state_.save)
            throw EFileStreamError("cannot write \"" + path() + "\": " + std::strerror(ENOSPC), ENOSPC);
        return TFileStream::Write(buffer, count);
    }
    bool CopyFrom(const TFileStream& source, std::int64_t size, const TCopyProgress& progress) override
    {
        if (state_.fault == TFault::FullDisk && created_) {
            TFileStream::CopyFrom(source, size / 2, progress);
            throw EFileStreamError("cannot copy to \"" + path() + "\": " + std::strerror(ENOSPC), ENOSPC);
        }
        return TFileStream::CopyFrom(source, size, progress);
    }
    void Flush() override
    {
        if (state_.fault == TFault::FailedFlush && !state_.flushFailed) {
            state_.flushFailed = true;
            throw EFileStreamError("cannot flush \"" + path() + "\": " + std::strerror(EIO), EIO);
        }
        TFileStream::Flush();
    }

private:
    TFaultState& state_;
    bool created_;
};

class FaultyFiles : public TFileOperations {
public:
    FaultyFiles(TFault fault, const std::string& save, bool links) : state_{fault, save}, links_(links) {}

    // What the game left in the save, when it wrote there during the operation.
    std::optional<Bytes> gameWrote;

    std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                            mode_t permissions) override
    {
        return std::make_unique<FaultyStream>(path, mode, permissions, state_);
    }
    void Rename(const std::string& from, const std::string& to) override
    {
        if (state_.fault == TFault::FailedRename ||
            (state_.fault == TFault::FailedRenameToBackup && to == state_.save + ".bak"))
            throw EFileStreamError("cannot rename \"" + from + "\": " + std::strerror(EIO), EIO);
        TFileOperations::Rename(from, to);
    }
    void Link(const std::string& from, const std::string& to) override
    {
        if (!links_)  // as on FAT or exFAT
            throw EFileStreamError("cannot link \"" + from + "\": " + std::strerror(EPERM), EPERM);
        TFileOperations::Link(from, to);
    }
    void Reached(TChangeStep step) override
    {
        if (step != TChangeStep::Opened || gameWrote)
            return;
        const std::string& save = state_.save;
        Bytes bytes = ReadBytes(save);
        if (state_.fault == TFault::ChangedOnDisk) {
            struct stat st = StatPath(save);
            bytes[kGameByte] ^= 0xFF;
            const int fd = ::open(save.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, &bytes[kGameByte], 1, kGameByte), 1);
            st.st_mtim.tv_sec += 1;
            const timespec times[2] = {st.st_mtim, st.st_mtim};
            ASSERT_EQ(::futimens(fd, times), 0);
            ::close(fd);
            gameWrote = bytes;
        } else if (state_.fault == TFault::ReplacedAtPath) {
            const struct stat st = StatPath(save);
            WriteBytes(save + ".game", bytes);
            const timespec times[2] = {st.st_mtim, st.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, (save + ".game").c_str(), times, 0), 0);
            RenameFile(save + ".game", save);
            gameWrote = bytes;
        }
    }

private:
    TFaultState state_;
    bool links_;
};

enum class TOperation { Change, Undo, RestoreByCopy, RestoreByLink };
constexpr TOperation kOperations[] = {TOperation::Change, TOperation::Undo, TOperation::RestoreByCopy,
                                      TOperation::RestoreByLink};
const char* NameOf(TOperation operation)
{
    switch (operation) {
    case TOperation::Change: return "change";
    case TOperation::Undo: return "undo";
    case TOperation::RestoreByCopy: return "restore by a copy";
    case TOperation::RestoreByLink: return "restore by a link";
    }
    return "";
}

using K = TFailureKind;
struct FaultCase {
    const char* name;
    TFault fault;
    K expected[4];  // for each of kOperations; None: it is done all the same
};
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChangeFaultTest : public ChangeFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    const Bytes original = SaveWith(kStatusValues);
    const Bytes patched = SaveWith(kNewStatusValues);
};

TEST_P(ChangeFaultTest, LeavesTheSaveWholeInOneStateAndTheOtherInANamedFile)
{
    const FaultCase& c = GetParam();
    for (std::size_t i = 0; i < 4; ++i) {
        const TOperation operation = kOperations[i];
        SCOPED_TRACE(NameOf(operation));
        for (const std::string& name : folder.Names()) RemoveFile(folder.File(name));
        history = TChangeHistory(folder.File("history.sqlite3"));
        WriteBytes(save, original);
        // Before: the state the operation starts from (a change made already for an undo or a
        // restore), and the state it leads to.
        Bytes before = original, after = patched;
        if (operation == TOperation::Change) {
            WriteBytes(backup, Bytes{1, 2, 3});  // an older backup, which a failure must keep
        } else {
            ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, K::None);
            before = patched;
            after = original;
        }
        const Bytes backupBefore = ReadBytes(backup);
        const std::size_t entriesBefore = Entries().size();
        const TChangeEntry change = Newest();

        FaultyFiles files(c.fault, save, operation != TOperation::RestoreByCopy);
        std::unique_ptr<THeldLock> game;
        if (c.fault == TFault::Locked)
            game = std::make_unique<THeldLock>(save, TLockWay::Lockf);
        std::unique_ptr<THeldOpen> holder;
        if (c.fault == TFault::HeldForWriting || c.fault == TFault::HeldForReading)
            holder = std::make_unique<THeldOpen>(save, c.fault == TFault::HeldForWriting ? O_RDWR : O_RDONLY);
        TRunFailure failure;
        std::string keptCopy;
        if (operation == TOperation::Change) {
            failure = Change(kStatusValues, kNewStatusValues, &files);
            keptCopy = failure.keptCopy;
        } else if (operation == TOperation::Undo) {
            failure = Undo(change, files).failure;
        } else {
            const TOperationResult result = Restore(files);
            failure = result.failure;
            keptCopy = result.keptCopy;
        }
        game.reset();
        holder.reset();

        EXPECT_EQ(failure.kind, c.expected[i]) << failure.reason;
        const Bytes now = ReadBytes(save);
        if (failure.kind == K::None) {
            EXPECT_EQ(now, after);
            EXPECT_EQ(Entries().size(), entriesBefore + 1) << "recorded";
        } else {
            EXPECT_EQ(now, files.gameWrote.value_or(before)) << "as it was, never empty, shorter or mixed";
            EXPECT_EQ(Entries().size(), entriesBefore) << "nothing done, nothing recorded";
        }
        // The other state, whole: in the backup, or in the kept copy the result names.
        const bool restore = operation == TOperation::RestoreByCopy || operation == TOperation::RestoreByLink;
        if (restore && failure.kind == K::None) {
            EXPECT_EQ(ReadBytes(keptCopy.empty() ? backup : keptCopy), before);
        } else if (operation == TOperation::Change && failure.kind == K::None) {
            EXPECT_EQ(ReadBytes(backup), before) << "made before the write";
        } else {
            // A change that failed at its write keeps the older backup: the save is as it was.
            EXPECT_EQ(ReadBytes(backup), backupBefore) << "an undo and a failure leave the backup alone";
        }
        // No temporary file is left; a kept copy only when the result names it (it is then what
        // the backup would be), and the next run's clean-up leaves it.
        RemoveLeftoverBackupTemps(save);
        std::vector<std::string> expected = {"avsave01.dat", "history.sqlite3"};
        if (keptCopy.empty() || !restore)
            expected.push_back("avsave01.dat.bak");
        if (!keptCopy.empty()) {
            expected.push_back(arcsaga::NameOf(keptCopy));
            // A change that could not put the save back keeps the save as it was in its own file.
            if (!restore) {
                EXPECT_EQ(ReadBytes(keptCopy), before);
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.Names(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChangeFaultTest,
    ::testing::Values(
        //                                                     change           undo              restore by
        //                                                     copy   restore by link
        FaultCase{"FullDisk", TFault::FullDisk, {K::BackupFailed, K::None, K::BackupFailed, K::None}},
        FaultCase{"FailedWrite", TFault::FailedWrite, {K::WriteRestored, K::WriteRestored, K::None, K::None}},
        FaultCase{"FailedWrites",
                  TFault::FailedWrites,
                  {K::WriteNotRestored, K::WriteNotRestored, K::None, K::None}},
        FaultCase{"FailedFlush",
                  TFault::FailedFlush,
                  {K::BackupFailed, K::WriteRestored, K::BackupFailed, K::BackupFailed}},
        FaultCase{"FailedRename",
                  TFault::FailedRename,
                  {K::BackupFailed, K::None, K::BackupFailed, K::WriteRestored}},
        FaultCase{"FailedRenameToBackup",
                  TFault::FailedRenameToBackup,
                  {K::BackupFailed, K::None, K::None, K::None}},
        FaultCase{"ChangedOnDisk",
                  TFault::ChangedOnDisk,
                  {K::ChangedOnDisk, K::ChangedOnDisk, K::ChangedOnDisk, K::ChangedOnDisk}},
        FaultCase{"ReplacedAtPath",
                  TFault::ReplacedAtPath,
                  {K::ReplacedOnDisk, K::ReplacedOnDisk, K::ReplacedOnDisk, K::ReplacedOnDisk}},
        FaultCase{"Locked", TFault::Locked, {K::Locked, K::Locked, K::Locked, K::Locked}},
        FaultCase{"HeldOpenForWriting", TFault::HeldForWriting, {K::Locked, K::Locked, K::Locked, K::Locked}},
        FaultCase{"HeldOpenForReading", TFault::HeldForReading, {K::None, K::None, K::None, K::None}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
