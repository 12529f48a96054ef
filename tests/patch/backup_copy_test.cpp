// The backup copy of a large save during a change: the progress window says what it does and
// 中止 still stops the run there, with the save, its older backup and the folder as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "savefile/held_open.h"
#include "savefile/backup_names.h"
#include "run_fixture.h"

namespace arcsaga::test {
namespace {

// A sparse save larger than one piece of the copy: data at the start, a hole, the record at the end.
constexpr std::int64_t kSize = kCopyPiece + (8 << 20);
constexpr std::int64_t kRecordAt = kSize - 4096;

class BackupCopyTest : public RunFixture {
protected:
    void SetUp() override
    {
        const int fd = ::open(save.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const Bytes head = Filler(1 << 20);
        const Bytes record = Planted(Bytes(static_cast<std::size_t>(StatusLayout().length), 0),
                                     {{StatusKind(), 0, kStatusValues}});
        ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
        ASSERT_EQ(::pwrite(fd, record.data(), record.size(), kRecordAt), static_cast<ssize_t>(record.size()));
        ASSERT_EQ(::ftruncate(fd, kSize), 0);
        ::close(fd);
        WriteBytes(backup, Bytes{1, 2, 3});  // an older backup
        ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
    }
    // Whether the percent text said, at some repaint, that the backup is being made.
    bool BackupProgressShown() const
    {
        for (const std::string& text : ui.shownTexts) {
            if (text.rfind(kBackupProgressText, 0) == 0 &&
                text.size() > std::string(kBackupProgressText).size())
                return true;
        }
        return false;
    }
};

// Catches a copy that runs to its end without a word to the window (nothing drawn, 中止 unheard),
// and a cancel during the copy that leaves a half copy, loses the older backup or writes the save.
TEST_F(BackupCopyTest, CancelDuringTheCopyStopsWithNothingChanged)
{
    const Bytes before = ReadBytes(save);
    // The scan's poll right after 変更 finds a press of no effect; the copy's poll finds the click.
    ui.onPrompt = [&](const std::vector<std::uint16_t>&) { ui.waitingMouse = {false, true}; };

    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soAborted) << failure.reason;

    EXPECT_TRUE(BackupProgressShown());
    EXPECT_EQ(ui.calls.back(), Closing(kAbortedMessage));
    EXPECT_EQ(ReadBytes(save), before);
    EXPECT_EQ(ReadBytes(backup), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}))
        << "no temporary copy left";
}

// Without a cancel the copy's progress is shown and the change made; the bar ends at 100.
TEST_F(BackupCopyTest, TheCopyIsShownAndTheChangeMade)
{
    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_TRUE(BackupProgressShown());
    EXPECT_EQ(ui.shownTexts.back(), "100 %");
    EXPECT_EQ(StatPath(backup).st_size, kSize);
}

// A game that opens the save for writing (no lock) while its backup is copied: the check after
// the copy stops the change. Catches a run that checks only before the copy and then writes
// into a save the game is saving.
TEST_F(BackupCopyTest, AProgramThatOpensTheSaveForWritingDuringTheCopyStopsTheChange)
{
    const Bytes before = ReadBytes(save);
    std::unique_ptr<THeldOpen> game;
    ui.onProgress = [&](int) {
        if (!game && BackupProgressShown())
            game = std::make_unique<THeldOpen>(save, O_RDWR, "ArcvaleSaga.exe");
    };

    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soFailed) << failure.reason;
    ASSERT_TRUE(game) << "the copy was shown";
    game->Release();

    EXPECT_EQ(failure.kind, TFailureKind::Locked) << failure.reason;
    EXPECT_EQ(failure.writers.size(), 1u);
    EXPECT_EQ(failure.writers.at(0).program, "ArcvaleSaga.exe");
    EXPECT_EQ(failure.writers.at(0).pid, game->pid());
    EXPECT_EQ(ReadBytes(save), before);
    EXPECT_EQ(ReadBytes(backup), (Bytes{1, 2, 3})) << "the older backup stays";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}))
        << "no temporary copy left";
}

// A copy that does not start until released: a disk or share that takes its time per request.
struct CopyGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool stalled = false;
    bool open = false;
    int pollsWhileStalled = 0;

    // Waits until open (10 s at most, so that a run that never polls fails instead of hanging).
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        stalled = true;
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
        stalled = false;
    }
    // Counts a poll made while the copy hangs; true for the count'th, which opens the gate.
    bool Poll(int count)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!stalled || open)
            return false;
        if (++pollsWhileStalled < count)
            return false;
        open = true;
        changed.notify_all();
        return true;
    }
};

class SlowCopyStream : public TFileStream {
public:
    SlowCopyStream(const std::string& path, Mode mode, mode_t permissions, CopyGate& gate)
        : TFileStream(path, mode, permissions), gate_(gate)
    {
    }
    bool CopyFrom(const TFileStream& source, std::int64_t size, const TCopyProgress& progress) override
    {
        gate_.Wait();
        return TFileStream::CopyFrom(source, size, progress);
    }

private:
    CopyGate& gate_;
};

// File-system operations whose backup copy waits at the gate before its first piece.
class SlowCopyFiles : public TFileOperations {
public:
    SlowCopyFiles(std::string save, CopyGate& gate) : save_(std::move(save)), gate_(gate) {}

    std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                            mode_t permissions) override
    {
        if (path == save_)
            return TFileOperations::OpenStream(path, mode, permissions);
        return std::make_unique<SlowCopyStream>(path, mode, permissions, gate_);
    }

private:
    std::string save_;
    CopyGate& gate_;
};

// Catches a copy made on the thread that answers the window: while the copy hangs, the run still
// polls for 中止 and shows that the backup is being made; three polls release the copy here.
TEST_F(BackupCopyTest, TheWindowIsAnsweredWhileTheCopyHangs)
{
    CopyGate gate;
    SlowCopyFiles files(save, gate);
    TSearchRun run(ui, nullptr, files);
    ui.onPoll = [&] { gate.Poll(3); };

    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues, &run), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_EQ(gate.pollsWhileStalled, 3) << "the run did not poll while the copy hung";
    EXPECT_NE(
        std::find(ui.shownTexts.begin(), ui.shownTexts.end(), std::string(kBackupProgressText) + " 0 %"),
        ui.shownTexts.end())
        << "the window said nothing while the copy hung";
    EXPECT_EQ(ui.shownTexts.back(), "100 %");
    EXPECT_EQ(StatPath(backup).st_size, kSize);
}

// 中止 while the copy hangs: taken at the next poll, and the run stops with nothing changed once
// the copy comes back (it is not carried on to the end and written).
TEST_F(BackupCopyTest, CancelWhileTheCopyHangsStopsWithNothingChanged)
{
    const Bytes before = ReadBytes(save);
    CopyGate gate;
    SlowCopyFiles files(save, gate);
    TSearchRun run(ui, nullptr, files);
    // The press comes with the first poll during the hang, and the copy is let go at once.
    ui.onPoll = [&] {
        if (gate.Poll(1))
            ui.waitingMouse = {true};
    };

    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues, &run), TSearchOutcome::soAborted) << failure.reason;

    EXPECT_EQ(gate.pollsWhileStalled, 1) << "the run did not poll while the copy hung";
    EXPECT_EQ(ui.calls.back(), Closing(kAbortedMessage));
    EXPECT_EQ(ReadBytes(save), before);
    EXPECT_EQ(ReadBytes(backup), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}))
        << "no temporary copy left";
}

// A group-shared save (another user's, mode 0660, group "players") changed by a member of the
// group: the backup keeps the save's group and mode, so the save's owner can read it (a fault,
// giving up on the owner, would leave the changer's own group on it). Only root can set up
// the users; the change runs in a child process as the member.
TEST(BackupGroupTest, TheBackupOfAGroupSharedSaveKeepsItsGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the save another user's";
    constexpr gid_t kPlayers = 4242;
    TempFolder folder("/tmp");
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const std::string save = folder.File("save.dat");
    const Bytes bytes = Image(4096, {{StatusKind(), 1000, kStatusValues}});
    WriteBytes(save, bytes);
    ASSERT_EQ(::chown(save.c_str(), 65534, kPlayers), 0);
    ASSERT_EQ(::chmod(save.c_str(), 0660), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {kPlayers};
        if (::setgroups(1, groups) != 0 || ::setgid(65533) != 0 || ::setuid(65533) != 0)
            ::_exit(90);
        ScriptedSearchUi ui;
        ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
        TSearchRun run(ui);
        ::_exit(run.Run(StatusKind(), save, kStatusValues) == TSearchOutcome::soChanged ? 0 : 91);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "90: no member's identity, 91: the change failed";
    const struct stat made = StatPath(save + ".bak");
    EXPECT_EQ(made.st_gid, kPlayers);
    EXPECT_EQ(made.st_mode & 07777, 0660u);
    EXPECT_EQ(ReadBytes(save + ".bak"), bytes);
}

}  // namespace
}  // namespace arcsaga::test
