// The change transaction opens and closes the save itself: which file it opens and how, what it
// clears beside it first, the kinds of a failed open, what its writes return, and its close.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "held_lock.h"
#include "patch/save_files.h"
#include "savefile/change_transaction.h"
#include "savefile/file_paths.h"
#include "savefile/file_stream.h"
#include "savefile/save_identity.h"

namespace arcsaga::test {
namespace {

// Real operations that note the steps a transaction tells.
class StepNotes : public TFileOperations {
public:
    std::vector<TChangeStep> steps;
    void Reached(TChangeStep step) override { steps.push_back(step); }
};

class ChangeTransactionTest : public ::testing::Test {
protected:
    // The save as the game left it a while ago: a write now gives it another modification time.
    void SetUp() override
    {
        WriteBytes(save, Filler(4096));
        const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, save.c_str(), longAgo, 0), 0);
    }

    // The record's bytes at kAt, as they are on disk.
    Bytes RecordOnDisk() const
    {
        const Bytes bytes = ReadBytes(save);
        return Bytes(bytes.begin() + kAt, bytes.begin() + kAt + kLength);
    }

    static constexpr std::int64_t kAt = 1000;
    static constexpr std::size_t kLength = 8;
    TempFolder folder;
    const std::string save = folder.File("save.dat");
    StepNotes files;
};

// Catches a transaction that opens the link instead of the file, leaves the save unlocked while it
// holds it or locked after its close, tells Opened before the save is open, or leaves a killed
// run's copy (while keeping one that a lock still holds).
TEST_F(ChangeTransactionTest, OpensTheRealFileLockedAfterClearingKilledRunsCopiesAndClosesIt)
{
    const std::string link = folder.File("chosen.dat");
    ASSERT_EQ(::symlink(save.c_str(), link.c_str()), 0);
    WriteBytes(save + ".bak.tmp123", Bytes{1});
    WriteBytes(save + ".bak.tmp456", Bytes{2});
    const THeldLock live(save + ".bak.tmp456", TLockWay::Flock);

    const std::unique_ptr<TChangeTransaction> transaction =
        TChangeTransaction::Open(ResolveSaveIdentity(link), files);

    EXPECT_EQ(transaction->Save().path(), RealPathOf(save));
    EXPECT_EQ(transaction->WhenRead().st_ino, StatPath(save).st_ino);
    EXPECT_EQ(files.steps, std::vector<TChangeStep>{TChangeStep::Opened});
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"chosen.dat", "save.dat", "save.dat.bak.tmp456"}));
    EXPECT_THROW(TFileStream(save, TFileStream::Mode::OpenReadWrite), EFileStreamError)
        << "the save is locked while the transaction holds it";

    transaction->Close();
    EXPECT_NO_THROW(TFileStream(save, TFileStream::Mode::OpenReadWrite)) << "and free once it is closed";
}

struct OpenFailureCase {
    const char* name;
    bool lockedElsewhere;  // another program holds a lock on the save; otherwise it is missing
    TFailureKind kind;
};
void PrintTo(const OpenFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenFailureTest : public ChangeTransactionTest,
                        public ::testing::WithParamInterface<OpenFailureCase> {};

// Catches a failed open that throws the stream's own error (no kind for the message), a kind
// taken from the wrong error, a reason that does not name the file, or an Opened told anyway.
TEST_P(OpenFailureTest, AFailedOpenThrowsItsKindAndTellsNoStep)
{
    const OpenFailureCase& c = GetParam();
    std::unique_ptr<THeldLock> held;
    if (c.lockedElsewhere)
        held = std::make_unique<THeldLock>(save, TLockWay::Flock);
    else
        RemoveFile(save);
    const TSaveIdentity identity = ResolveSaveIdentity(save);

    try {
        TChangeTransaction::Open(identity, files);
        FAIL() << "the open did not fail";
    } catch (const ERunFailure& error) {
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_NE(std::string(error.what()).find(save), std::string::npos) << error.what();
    }
    EXPECT_TRUE(files.steps.empty());
}

INSTANTIATE_TEST_SUITE_P(Causes, OpenFailureTest,
                         ::testing::Values(OpenFailureCase{"Missing", false, TFailureKind::OpenFailed},
                                           OpenFailureCase{"LockedElsewhere", true, TFailureKind::Locked}),
                         [](const auto& info) { return std::string(info.param.name); });

// Catches a change that returns the save as it was opened (an undo would then take a later
// game save for this one) or a backup other than the one it made, and one that invents a backup
// where equal records wrote none.
TEST_F(ChangeTransactionTest, AChangeReturnsTheSaveAndTheBackupItLeft)
{
    const Bytes current = RecordOnDisk();
    Bytes replacement = current;
    replacement[0] ^= 0xFF;
    {
        const std::unique_ptr<TChangeTransaction> transaction =
            TChangeTransaction::Open(ResolveSaveIdentity(save), files);
        const std::optional<TChangeEnd> same = transaction->ChangeRecord(kAt, current, current);
        ASSERT_TRUE(same);
        ASSERT_TRUE(same->save);
        EXPECT_FALSE(same->backup) << "equal records make no backup";
        transaction->Close();
    }

    const std::unique_ptr<TChangeTransaction> transaction =
        TChangeTransaction::Open(ResolveSaveIdentity(save), files);
    const std::optional<TChangeEnd> end = transaction->ChangeRecord(kAt, current, replacement);
    transaction->Close();

    ASSERT_TRUE(end);
    ASSERT_TRUE(end->save);
    ASSERT_TRUE(end->backup);
    const struct stat now = StatPath(save);
    EXPECT_EQ(end->save->st_ino, now.st_ino);
    EXPECT_EQ(end->save->st_mtim.tv_sec, now.st_mtim.tv_sec);
    EXPECT_EQ(end->save->st_mtim.tv_nsec, now.st_mtim.tv_nsec);
    EXPECT_EQ(end->backup->st_ino, StatPath(save + ".bak").st_ino);
    EXPECT_EQ(end->problem.kind, TFailureKind::None);
    EXPECT_EQ(RecordOnDisk(), replacement);
}

// Catches an undo that returns the save's state from before its write.
TEST_F(ChangeTransactionTest, AnUndoReturnsTheSaveAfterItsWrite)
{
    const Bytes current = RecordOnDisk();
    Bytes replacement = current;
    replacement[kLength - 1] ^= 0x55;
    const std::unique_ptr<TChangeTransaction> transaction =
        TChangeTransaction::Open(ResolveSaveIdentity(save), files);

    const struct stat written = transaction->UndoRecord(kAt, current, replacement);
    transaction->Close();

    const struct stat now = StatPath(save);
    EXPECT_EQ(written.st_mtim.tv_sec, now.st_mtim.tv_sec);
    EXPECT_EQ(written.st_mtim.tv_nsec, now.st_mtim.tv_nsec);
    EXPECT_EQ(RecordOnDisk(), replacement);
    EXPECT_FALSE(IsRegularFile(save + ".bak")) << "an undo makes no backup";
}

// A stream whose close fails, as a close on a network file system can report a write it could
// not make; the stream's own end closes it.
class FailingCloseStream : public TFileStream {
public:
    using TFileStream::TFileStream;
    void Close() override
    {
        TFileStream::Close();
        throw EFileStreamError("cannot close \"" + path() + "\": " + std::strerror(EIO), EIO);
    }
};

class FailingCloses : public TFileOperations {
public:
    std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                            mode_t permissions) override
    {
        return std::make_unique<FailingCloseStream>(path, mode, permissions);
    }
};

// Catches a close that stops at the backup's failure (the save stays open, locked) or tells only
// one of the two.
TEST_F(ChangeTransactionTest, ACloseTriesBothFilesAndTellsEachFailure)
{
    WriteBytes(save + ".bak", Filler(4096));
    FailingCloses failing;
    const std::unique_ptr<TChangeTransaction> transaction =
        TChangeTransaction::Open(ResolveSaveIdentity(save), failing);
    transaction->OpenBackup();

    try {
        transaction->Close();
        FAIL() << "the close did not fail";
    } catch (const EFileStreamError& error) {
        EXPECT_EQ(error.code(), EIO);
        const std::string text = error.what();
        EXPECT_NE(text.find("\"" + save + ".bak\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"" + save + "\""), std::string::npos) << text;
    }
    EXPECT_NO_THROW(TFileStream(save, TFileStream::Mode::OpenReadWrite)) << "the save is closed";
}

}  // namespace
}  // namespace arcsaga::test
