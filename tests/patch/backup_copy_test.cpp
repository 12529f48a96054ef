// The backup copy of a large save during a change: the progress window says what it does and
// 中止 still stops the run there, with the save, its older backup and the folder as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "patch/safe_write.h"
#include "run_fixture.h"

namespace arcsaga {
namespace {

using namespace testing;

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
        Bytes record(static_cast<std::size_t>(StatusLayout().length), 0);
        PutRecord(record, 0, StatusLayout(), kStatusValues);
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
        for (const std::string& text : ui.repainted) {
            if (text.rfind(kBackupProgressText, 0) == 0 && text.size() > std::string(kBackupProgressText).size())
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
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"})) << "no temporary copy left";
}

// Without a cancel the copy's progress is shown and the change made; the bar ends at 100.
TEST_F(BackupCopyTest, TheCopyIsShownAndTheChangeMade)
{
    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_TRUE(BackupProgressShown());
    EXPECT_EQ(ui.repainted.back(), "100 %");
    EXPECT_EQ(StatPath(backup).st_size, kSize);
}

}  // namespace
}  // namespace arcsaga
