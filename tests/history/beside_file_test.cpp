// Files put beside the save by someone else, in a folder others may write to: a link to the
// user's private file, a hard link to it, another user's file in place of the backup, and a
// backup replaced between its check and the swap. The restore refuses each with its reason and
// leaves every file as it was: the private file keeps its mode and bytes, the save stays a file
// of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "change_fixture.h"
#include "patch/failure_advice.h"

namespace arcsaga::test {
namespace {

// Calls `act` once when the transaction has reached `step`.
class ActAt : public TFileOperations {
public:
    ActAt(TChangeStep step, std::function<void()> act) : step_(step), act_(std::move(act)) {}
    void Reached(TChangeStep step) override
    {
        if (step == step_ && act_)
            std::exchange(act_, nullptr)();
    }

private:
    TChangeStep step_;
    std::function<void()> act_;
};

struct BesideCase {
    const char* name;
    // Puts the stranger's file at backup (private: the victim's private file); false when this
    // machine cannot make it (another owner needs root).
    bool (*plant)(const std::string& backup, const std::string& privateFile);
    int code;  // the reason the restore gives
};
void PrintTo(const BesideCase& c, std::ostream* os)
{
    *os << c.name;
}

bool PlantLink(const std::string& backup, const std::string& privateFile)
{
    return ::symlink(privateFile.c_str(), backup.c_str()) == 0;
}

bool PlantHardLink(const std::string& backup, const std::string& privateFile)
{
    return ::link(privateFile.c_str(), backup.c_str()) == 0;
}

bool PlantForeignFile(const std::string& backup, const std::string&)
{
    WriteBytes(backup, Bytes(300, 0x66));
    return ::geteuid() == 0 && ::chown(backup.c_str(), 65534, 65534) == 0;
}

class BesideFileTest : public ChangeFixture, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(BesideFileTest, ARestoreRefusesAStrangersBackupAndTouchesNothing)
{
    const BesideCase& c = GetParam();
    const Bytes played = SaveWith(kStatusValues);
    WriteBytes(save, played);
    ASSERT_EQ(::chmod(save.c_str(), 0660), 0);  // a save shared with the group
    const std::string privateFile = folder.File("private-notes");
    const Bytes secret(200, 0x5E);
    WriteBytes(privateFile, secret);
    ASSERT_EQ(::chmod(privateFile.c_str(), 0600), 0);
    if (!c.plant(backup, privateFile))
        GTEST_SKIP() << "this machine cannot make that file (another owner's needs root)";
    const struct stat backupBefore = LinkStatPath(backup);

    const TOperationResult result = Restore();

    EXPECT_EQ(result.failure.kind, TFailureKind::BesideFileRefused) << result.failure.reason;
    EXPECT_EQ(result.failure.code, c.code);
    EXPECT_NE(FailureLine(result.failure, {save, backup}).find(BesideFileReason(c.code)), std::string::npos);
    EXPECT_EQ(ReadBytes(save), played);
    const struct stat saveNow = LinkStatPath(save);
    EXPECT_TRUE(S_ISREG(saveNow.st_mode)) << "the save never becomes the stranger's link";
    EXPECT_EQ(saveNow.st_mode & 07777, 0660u);
    EXPECT_EQ(ReadBytes(privateFile), secret);
    EXPECT_EQ(LinkStatPath(privateFile).st_mode & 07777, 0600u)
        << "the private file is not opened to the group";
    EXPECT_EQ(LinkStatPath(backup).st_ino, backupBefore.st_ino) << "the stranger's file is left alone";
    EXPECT_TRUE(KeptCopiesOf(save).empty()) << "no kept copy is left";
    EXPECT_TRUE(history.PendingSteps().value().empty());
}

INSTANTIATE_TEST_SUITE_P(Strangers, BesideFileTest,
                         ::testing::Values(BesideCase{"Link", PlantLink, ELOOP},
                                           BesideCase{"HardLink", PlantHardLink, EMLINK},
                                           BesideCase{"AnotherUsersFile", PlantForeignFile, EPERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// The backup checked, then replaced under its name before the swap: the restore moves only what
// it checked, so it stops with both files as they were.
TEST_F(ChangeFixture, ARestoreMovesOnlyTheBackupItChecked)
{
    const Bytes played = SaveWith(kStatusValues);
    WriteBytes(save, played);
    WriteBytes(backup, Bytes(300, 0x22));
    const Bytes planted(400, 0x77);
    ActAt files(TChangeStep::KeptCopyMade, [&] {
        WriteBytes(backup + ".other", planted);
        RenameFile(backup + ".other", backup);
    });

    const TOperationResult result = Restore(files);

    EXPECT_EQ(result.failure.kind, TFailureKind::BesideFileRefused) << result.failure.reason;
    EXPECT_EQ(result.failure.code, ESTALE);
    EXPECT_EQ(ReadBytes(save), played);
    EXPECT_EQ(ReadBytes(backup), planted) << "left where it was put";
    EXPECT_TRUE(KeptCopiesOf(save).empty());
}

}  // namespace
}  // namespace arcsaga::test
