// Tests of the write-back: backup, record-only write, kept file identity, refused opens, failing
// writes, changes on disk, a save another program holds open.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "savefile/held_lock.h"
#include "savefile/held_open.h"
#include "savefile/backup_names.h"
#include "run_fixture.h"
#include "special_streams.h"

namespace arcsaga::test {
namespace {

class SafeWriteTest : public RunFixture {
protected:
    void SetUp() override
    {
        original = Image(500, {{StatusKind(), 123, kStatusValues}});
        patched = Planted(original, {{StatusKind(), 123, kNewStatusValues}});
        ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
    }
    Bytes original;
    Bytes patched;
};

TEST_F(SafeWriteTest, TheBackupHoldsTheOriginalBytesWithTheOriginalPermissions)
{
    WriteBytes(save, original);
    ASSERT_EQ(::chmod(save.c_str(), 0640), 0);
    WriteBytes(backup, Bytes{1, 2, 3});  // an older backup, to be replaced
    const struct stat before = StatPath(save);

    ASSERT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_EQ(ReadBytes(save), patched);
    EXPECT_EQ(ReadBytes(backup), original);
    EXPECT_EQ(StatPath(backup).st_mode & 07777, 0640u);
    const struct stat after = StatPath(save);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place, not replaced";
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}))
        << "no temporary file is left behind";
}

TEST_F(SafeWriteTest, AFileLockedByAnotherOpenFailsBeforeAnythingIsRead)
{
    WriteBytes(save, original);
    TFileStream holder(save, TFileStream::Mode::OpenReadWrite);

    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soFailed);

    EXPECT_EQ(failure.kind, TFailureKind::Locked) << failure.reason;
    EXPECT_EQ(ui.calls, (std::vector<std::string>{FailedClosing(TFailureKind::Locked)}))
        << "no progress shown, only the closing message";
    holder.Close();
    EXPECT_EQ(ReadBytes(save), original);
    EXPECT_FALSE(BackupExists());
}

// A save another program holds through fcntl or lockf (as many games do) fails as locked, with
// nothing read or written (a fault would change a file the game is writing).
TEST_F(SafeWriteTest, AFileLockedThroughLockfByAnotherProgramFailsAsLocked)
{
    WriteBytes(save, original);
    THeldLock lock(save, TLockWay::Lockf);

    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soFailed);

    EXPECT_EQ(failure.kind, TFailureKind::Locked) << failure.reason;
    lock.Release();
    EXPECT_EQ(ReadBytes(save), original);
    EXPECT_FALSE(BackupExists());
}

// Runs on a file its user may not write. Root may write any file, so as root the run goes to a
// child process that takes an unprivileged user's identity first.
TEST_F(SafeWriteTest, AReadOnlyFileFails)
{
    TempFolder shared("/tmp");  // a folder the unprivileged user can reach
    ASSERT_EQ(::chmod(shared.path().c_str(), 0755), 0);
    const std::string path = shared.File("save.dat");
    WriteBytes(path, original);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    auto runOnce = [&]() -> int {
        ScriptedSearchUi childUi;
        childUi.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
        TSearchRun run(childUi);
        const std::optional<TSearchOutcome> outcome = run.Run(StatusKind(), path, kStatusValues);
        if (!outcome)
            return 90;
        if (run.LastFailure().kind != TFailureKind::NoPermission)
            return 91;
        return 10 + static_cast<int>(*outcome);
    };
    int code;
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(92);
            ::_exit(runOnce());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        code = WEXITSTATUS(status);
    } else {
        code = runOnce();
    }
    EXPECT_EQ(code, 10 + static_cast<int>(TSearchOutcome::soFailed))
        << "90: missing-file message, 91: failed for another reason, 92: no unprivileged identity";
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_FALSE(IsRegularFile(path + ".bak"));
}

void SetModified(const std::string& path, const timespec& when)
{
    const timespec times[2] = {when, when};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat");
}

// Writes bytes at pos in place, as a game saving part of its file would.
void WriteInPlace(const std::string& path, std::size_t pos, const Bytes& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("open " + path);
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(pos)) ==
                         static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written)
        throw std::runtime_error("pwrite " + path);
}

// The game rewrites bytes outside the record while the edit dialog is up, in a way no check can
// see (same size, the time stamp put back): only the record is written, so every byte the game
// wrote survives, and the backup holds the file as it was when the change was made (a fault, the
// whole image written back, would undo the game's save).
TEST_F(SafeWriteTest, OnlyTheRecordIsWrittenSoTheGamesOtherBytesSurvive)
{
    const std::size_t at = 700'001;
    Bytes game = Image(1 << 20, {{StatusKind(), at, kStatusValues}});
    const Bytes read = game;
    const std::vector<std::size_t> gameBytes = {0, 1, 300'000, at - 1, at + 22, (1 << 20) - 1};
    ui.onPrompt = [&](const std::vector<std::uint16_t>&) {
        const timespec when = StatPath(save).st_mtim;
        for (std::size_t pos : gameBytes) {
            game[pos] = static_cast<std::uint8_t>(game[pos] ^ 0x5A);
            WriteInPlace(save, pos, Bytes{game[pos]});
        }
        SetModified(save, when);
    };

    ASSERT_EQ(RunOn(StatusKind(), read, kStatusValues), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_EQ(ReadBytes(save), Planted(game, {{StatusKind(), at, kNewStatusValues}}));
    EXPECT_EQ(ReadBytes(backup), game) << "the backup is the file as it was on disk before the write";
}

// The game shortens the save while the scan reads it: the slices no longer in the file end the
// run as a failed read, with nothing written (through a map, this was a bus error).
TEST_F(SafeWriteTest, ASaveShortenedDuringTheScanFailsAsAReadInsteadOfKillingTheProgram)
{
    const Bytes bytes = Image(8 << 20, {{StatusKind(), 1000, kStatusValues}});
    ui.onProgress = [&](int percent) {
        if (percent > 0 && ReadBytes(save).size() > 4096) {
            ASSERT_EQ(::truncate(save.c_str(), 4096), 0);
        }
    };

    EXPECT_EQ(RunOn(StatusKind(), bytes, kStatusValues), TSearchOutcome::soFailed);

    EXPECT_EQ(failure.kind, TFailureKind::ReadFailed) << failure.reason;
    EXPECT_NE(failure.reason.find("shortened"), std::string::npos) << failure.reason;
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(ui.calls.back(), FailedClosing(TFailureKind::ReadFailed));
    EXPECT_EQ(ReadBytes(save), Bytes(bytes.begin(), bytes.begin() + 4096));
    EXPECT_FALSE(BackupExists());
}

// Shortened while the first match's edit dialog is up: the next match's record is read when it
// is offered, and no longer there, so the run fails as a read without offering it: whether the
// file now ends well before it, in its middle or one byte before its end (never offered with
// the missing bytes as zeros). The list of candidates still holds what the scan read there.
TEST_F(SafeWriteTest, ASaveShortenedWhileAMatchIsOfferedFailsAtTheNextMatch)
{
    for (const off_t shortened : {off_t{4096}, off_t{8000 + 10}, off_t{8000 + 21}}) {
        SCOPED_TRACE(shortened);
        const Bytes bytes = Image(
            1 << 20, {{StatusKind(), (1 << 20) - 100, kStatusValues}, {StatusKind(), 8000, kStatusValues}});
        ui = {};
        ui.answers = {ScriptedSearchUi::Answer(mdSkip)};
        Bytes listed;
        ui.onMatch = [&](const TMatchPrompt& match) {
            ASSERT_EQ(::truncate(save.c_str(), shortened), 0);
            const std::span<const std::uint8_t> record = match.candidates->Record(1);
            listed.assign(record.begin(), record.end());
        };

        EXPECT_EQ(RunOn(StatusKind(), bytes, kStatusValues), TSearchOutcome::soFailed);

        EXPECT_EQ(failure.kind, TFailureKind::ReadFailed) << failure.reason;
        EXPECT_EQ(ui.prompts.size(), 1u);
        EXPECT_EQ(ui.calls.back(), FailedClosing(TFailureKind::ReadFailed));
        EXPECT_FALSE(BackupExists());
        EXPECT_EQ(listed, Bytes(bytes.begin() + 8000, bytes.begin() + 8022))
            << "the record as the scan read it";
    }
}

// A save-file stream whose writes fail after writing part of what they were given, as a full or
// failing disk would: its first `failures` writes fail, the later ones succeed.
class FailingWriteStream : public TFileStream {
public:
    FailingWriteStream(const std::string& path, Mode mode, mode_t permissions, int failures)
        : TFileStream(path, mode, permissions), failures_(failures)
    {
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        if (failures_ == 0)
            return TFileStream::Write(buffer, count);
        --failures_;
        TFileStream::Write(buffer, count / 2);
        throw EFileStreamError("cannot write \"" + path() + "\": " + std::strerror(ENOSPC), ENOSPC);
    }

private:
    int failures_;
};

// A write of the save that fails part way: the original bytes go back (one failure), or, when
// putting them back fails too (two failures), the failure says so and names the copy that holds
// them. Either way no backup takes the place of the one before (here: none).
struct FailingWriteCase {
    const char* name;
    int failures;
    TFailureKind kind;
    bool originalInPlace;
};
void PrintTo(const FailingWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailingWriteTest : public SafeWriteTest, public ::testing::WithParamInterface<FailingWriteCase> {};

TEST_P(FailingWriteTest, KeepsTheBackupAndNamesWhetherTheOriginalIsBack)
{
    SpecialStreams files(TFileStream::Mode::OpenReadWrite, Streams<FailingWriteStream>(GetParam().failures));
    TSearchRun run(ui, nullptr, files);
    EXPECT_EQ(RunOn(StatusKind(), original, kStatusValues, &run), TSearchOutcome::soFailed);

    EXPECT_EQ(failure.kind, GetParam().kind) << failure.reason;
    EXPECT_EQ(ui.calls.back(), FailedClosing(GetParam().kind));
    EXPECT_FALSE(BackupExists()) << "a failed change makes no backup";
    EXPECT_EQ(ReadBytes(save).size(), original.size()) << "the length is kept, no truncation";
    if (GetParam().originalInPlace) {
        EXPECT_EQ(ReadBytes(save), original) << "the original bytes were written back";
        EXPECT_TRUE(failure.keptCopy.empty());
    } else {
        ASSERT_FALSE(failure.keptCopy.empty());
        EXPECT_EQ(ReadBytes(failure.keptCopy), original) << "the save as it was, in the file named";
        EXPECT_NE(ui.calls.back().find(failure.keptCopy), std::string::npos) << "the message names it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailingWriteTest,
    ::testing::Values(FailingWriteCase{"WriteFailsUndoWorks", 1, TFailureKind::WriteRestored, true},
                      FailingWriteCase{"UndoFailsToo", 2, TFailureKind::WriteNotRestored, false}),
    [](const ::testing::TestParamInfo<FailingWriteCase>& info) { return std::string(info.param.name); });

TEST_F(SafeWriteTest, NoBackupMeansNoWrite)
{
    // A folder in the backup's place, with something in it: the backup cannot be renamed there.
    ASSERT_EQ(::mkdir(backup.c_str(), 0755), 0);
    WriteBytes(backup + "/keep", Bytes{5});

    EXPECT_EQ(RunOn(StatusKind(), original, kStatusValues), TSearchOutcome::soFailed);

    EXPECT_EQ(ReadBytes(save), original);
    EXPECT_EQ(ReadBytes(backup + "/keep"), Bytes{5});
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}))
        << "the half-made backup is removed";
    EXPECT_EQ(failure.kind, TFailureKind::BackupFailed) << failure.reason;
}

// ---- The game rewrote the save while the edit dialog was up.

struct ChangeOnDiskCase {
    const char* name;
    // Rewrites the save at path (original bytes given) and returns what the file then holds.
    Bytes (*rewrite)(const std::string& path, const Bytes& original);
    TFailureKind kind;
};
void PrintTo(const ChangeOnDiskCase& c, std::ostream* os)
{
    *os << c.name;
}

Bytes AppendAByte(const std::string& path, const Bytes& original)
{
    Bytes newer = original;
    newer.push_back(0x42);
    WriteBytes(path, newer);
    return newer;
}

Bytes ChangeTheRecordKeepingTheTime(const std::string& path, const Bytes& original)
{
    const timespec when = StatPath(path).st_mtim;
    Bytes newer = original;
    newer[123 + 16] = 0x01;  // the troop word
    WriteBytes(path, newer);
    SetModified(path, when);
    return newer;
}

// Changes a byte outside the record and gives the file the modification time `later` makes of
// the one it had.
Bytes ChangeAnotherByte(const std::string& path, const Bytes& original, void (*later)(timespec&))
{
    timespec when = StatPath(path).st_mtim;
    later(when);
    Bytes newer = original;
    newer[3] ^= 0xFF;
    WriteBytes(path, newer);
    SetModified(path, when);
    return newer;
}

Bytes ChangeAnotherByteLater(const std::string& path, const Bytes& original)
{
    return ChangeAnotherByte(path, original, [](timespec& when) { when.tv_sec += 1; });
}

// The check a file system of fine time stamps allows: the second is the same, the nanoseconds
// are not.
Bytes ChangeAnotherByteInTheSameSecond(const std::string& path, const Bytes& original)
{
    return ChangeAnotherByte(path, original, [](timespec& when) {
        when.tv_nsec = when.tv_nsec == 999'999'999 ? when.tv_nsec - 1 : when.tv_nsec + 1;
    });
}

Bytes ReplaceWithACopy(const std::string& path, const Bytes& original)
{
    const timespec when = StatPath(path).st_mtim;
    const std::string temp = path + ".new";
    WriteBytes(temp, original);
    SetModified(temp, when);
    RenameFile(temp, path);
    return original;
}

class ChangeOnDiskTest : public SafeWriteTest, public ::testing::WithParamInterface<ChangeOnDiskCase> {};

// The change is seen after the new backup is made and before it replaces the older one: the
// newer file and the older backup both stay, and no temporary copy is left.
TEST_P(ChangeOnDiskTest, FailsAndLeavesTheNewerFileAndTheOlderBackupAlone)
{
    Bytes newer;
    ui.onPrompt = [&](const std::vector<std::uint16_t>&) { newer = GetParam().rewrite(save, original); };
    WriteBytes(backup, Bytes{1, 2, 3});

    EXPECT_EQ(RunOn(StatusKind(), original, kStatusValues), TSearchOutcome::soFailed);

    EXPECT_EQ(ReadBytes(save), newer);
    EXPECT_EQ(ReadBytes(backup), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}));
    EXPECT_EQ(failure.kind, GetParam().kind) << failure.reason;
    EXPECT_EQ(ui.calls.back(), FailedClosing(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, ChangeOnDiskTest,
    ::testing::Values(ChangeOnDiskCase{"Grown", &AppendAByte, TFailureKind::ChangedOnDisk},
                      ChangeOnDiskCase{"RecordChangedSameTime", &ChangeTheRecordKeepingTheTime,
                                       TFailureKind::ChangedOnDisk},
                      ChangeOnDiskCase{"OtherByteLater", &ChangeAnotherByteLater,
                                       TFailureKind::ChangedOnDisk},
                      ChangeOnDiskCase{"OtherByteSameSecondOtherNanoseconds",
                                       &ChangeAnotherByteInTheSameSecond, TFailureKind::ChangedOnDisk},
                      ChangeOnDiskCase{"ReplacedByACopy", &ReplaceWithACopy, TFailureKind::ReplacedOnDisk}),
    [](const ::testing::TestParamInfo<ChangeOnDiskCase>& info) { return std::string(info.param.name); });

// ---- Another program holds the save open without a lock (a game under Wine): held for writing
// at any moment up to the write, nothing is written and the closing message names the program;
// held only for reading, the change is made.

// When the other program opens the save.
enum class TPhase {
    BeforeTheSearch,  // before 検索開始
    AtTheEditDialog,  // while the edit dialog is shown
    BackupCopied,     // once the copy that becomes the backup is made, before the record is written
};

// File-system operations that tell the steps of a change.
class StepFiles : public TFileOperations {
public:
    std::function<void(TChangeStep)> onStep;

    void Reached(TChangeStep step) override
    {
        if (onStep)
            onStep(step);
    }
};

struct InUseCase {
    const char* name;
    TPhase phase;
    int flags;   // of the other program's open
    bool stops;  // the run fails as in use
};
void PrintTo(const InUseCase& c, std::ostream* os)
{
    *os << c.name;
}

class InUseRunTest : public SafeWriteTest, public ::testing::WithParamInterface<InUseCase> {};

// Catches a run that reads or writes a save the game has open for writing (its next save mixes
// with the change or loses it), a check made only once instead of before each write, a reader
// taken for a writer, and a line that does not say which program to close.
TEST_P(InUseRunTest, WritesNothingWhileAnotherProgramHoldsTheSaveForWriting)
{
    const InUseCase& c = GetParam();
    const Bytes olderBackup{1, 2, 3};
    WriteBytes(save, original);
    WriteBytes(backup, olderBackup);
    std::unique_ptr<THeldOpen> game;
    auto open = [&] { game = std::make_unique<THeldOpen>(save, c.flags); };
    StepFiles files;
    TSearchRun run(ui, nullptr, files);
    if (c.phase == TPhase::BeforeTheSearch)
        open();
    else if (c.phase == TPhase::AtTheEditDialog)
        ui.onPrompt = [&](const std::vector<std::uint16_t>&) { open(); };
    else
        files.onStep = [&](TChangeStep step) {
            if (step == TChangeStep::BackupCopied)
                open();
        };

    const std::optional<TSearchOutcome> outcome = RunAgain(StatusKind(), kStatusValues, &run);
    ASSERT_TRUE(game) << "the other program opened the save";
    const pid_t pid = game->pid();
    game.reset();

    if (!c.stops) {
        EXPECT_EQ(outcome, TSearchOutcome::soChanged) << failure.reason;
        EXPECT_EQ(ReadBytes(save), patched);
        return;
    }
    EXPECT_EQ(outcome, TSearchOutcome::soFailed);
    EXPECT_EQ(failure.kind, TFailureKind::Locked) << failure.reason;
    EXPECT_EQ(ui.calls.back(),
              "Closing 書き換え処理でエラーが発生しました。\nゲームなどほかのプログラムがファイル「" + save +
                  "」を使用中です（wineserver、PID " + std::to_string(pid) +
                  "）。そのプログラムを終了してから、もう一度検索してください。|ファイル書き換え処理|"
                  "Warning");
    EXPECT_EQ(ReadBytes(save), original);
    EXPECT_EQ(ReadBytes(backup), olderBackup) << "the older backup stays";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}))
        << "no temporary copy left";
    if (c.phase == TPhase::BeforeTheSearch) {
        EXPECT_EQ(ui.calls, (std::vector<std::string>{ui.calls.back()})) << "nothing read, no progress shown";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, InUseRunTest,
    ::testing::Values(InUseCase{"ReadWriteBeforeTheSearch", TPhase::BeforeTheSearch, O_RDWR, true},
                      InUseCase{"WriteOnlyBeforeTheSearch", TPhase::BeforeTheSearch, O_WRONLY, true},
                      InUseCase{"ReadOnlyBeforeTheSearch", TPhase::BeforeTheSearch, O_RDONLY, false},
                      InUseCase{"ReadWriteAtTheEditDialog", TPhase::AtTheEditDialog, O_RDWR, true},
                      InUseCase{"ReadOnlyAtTheEditDialog", TPhase::AtTheEditDialog, O_RDONLY, false},
                      InUseCase{"ReadWriteOnceTheBackupIsCopied", TPhase::BackupCopied, O_RDWR, true},
                      InUseCase{"ReadOnlyOnceTheBackupIsCopied", TPhase::BackupCopied, O_RDONLY, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
