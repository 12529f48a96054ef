// Tests of changes to saves as real machines hold them: sparse, reached through a link, another
// user's under root, beside a killed run's leftovers, on a file system without permission bits.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "savefile/backup_names.h"
#include "run_fixture.h"
#include "special_streams.h"

namespace arcsaga::test {
namespace {

class SavesTest : public RunFixture {
protected:
    void SetUp() override { ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)}; }
};

std::int64_t AllocatedBytes(const std::string& path)
{
    return static_cast<std::int64_t>(StatPath(path).st_blocks) * 512;
}

// A sparse save: 16 MiB long, with data only in three 4 KiB blocks, the record in the middle one.
// After a change the save and its backup still take about as little disk as before (a fault,
// the whole file written or copied, filled a 3 GiB save with 6 GiB of zeros).
TEST_F(SavesTest, ASparseSaveAndItsBackupStaySparse)
{
    const std::int64_t size = 16 << 20;
    const std::int64_t recordAt = (8 << 20) + 1000;
    const int fd = ::open(save.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    const Bytes block = Filler(4096);
    for (const std::int64_t at : {std::int64_t{0}, std::int64_t{8 << 20}, size - 4096}) {
        ASSERT_EQ(::pwrite(fd, block.data(), block.size(), at), 4096);
    }
    const Bytes record = Planted(Bytes(22), {{StatusKind(), 0, kStatusValues}});
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(), recordAt), 22);
    ASSERT_EQ(::fsync(fd), 0);
    ASSERT_EQ(::close(fd), 0);
    const std::int64_t before = AllocatedBytes(save);
    if (before > (1 << 20))
        GTEST_SKIP() << "this file system keeps no holes";

    ASSERT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_LE(AllocatedBytes(save), before) << "only the record's block was written";
    EXPECT_LE(AllocatedBytes(backup), before + 64 * 1024) << "the backup holds only the data";
    EXPECT_EQ(StatPath(backup).st_size, size);
    const Bytes saved = ReadBytes(save);
    EXPECT_EQ(saved, Planted(ReadBytes(backup),
                             {{StatusKind(), static_cast<std::size_t>(recordAt), kNewStatusValues}}));
}

// A save reached through a symbolic link: the real file is changed and backed up beside itself,
// the link stays a link (a fault put the backup beside the link, where renaming it back would
// replace the link with a plain file).
TEST_F(SavesTest, ASaveThroughALinkIsBackedUpBesideTheRealFile)
{
    ASSERT_EQ(::mkdir(folder.File("game").c_str(), 0700), 0);
    const std::string real = folder.File("game/save.dat");
    const Bytes original = Image(300, {{StatusKind(), 100, kStatusValues}});
    WriteBytes(real, original);
    ASSERT_EQ(::symlink("game/save.dat", save.c_str()), 0);
    TSearchRun run(ui);

    ASSERT_EQ(RunAgain(StatusKind(), kStatusValues, &run), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_EQ(ReadBytes(real), Planted(original, {{StatusKind(), 100, kNewStatusValues}}));
    EXPECT_EQ(ReadBytes(real + ".bak"), original);
    struct stat link {};
    ASSERT_EQ(::lstat(save.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link is still a link";
    EXPECT_FALSE(IsRegularFile(backup)) << "no backup beside the link";
    ASSERT_TRUE(run.LastChange().has_value());
    EXPECT_EQ(run.LastChange()->save.realPath, RealPathOf(real)) << "the real path is the one reported";
    EXPECT_EQ(run.LastChange()->save.chosenPath, save) << "and the path as chosen, for the history's lists";
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].save, run.LastChange()->save)
        << "the edit dialog (and its list's comparison) names the save the run resolved";
}

// Run as root on a user's save (mode 0600): the backup is the user's, with the save's mode, and
// the user can read it (a fault left a root-owned backup its user could not open).
TEST_F(SavesTest, AsRootTheBackupOfAUsersSaveIsTheUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TempFolder shared("/tmp");  // a folder the unprivileged user can reach
    ASSERT_EQ(::chmod(shared.path().c_str(), 0755), 0);
    const std::string path = shared.File("save.dat");
    const Bytes original = Image(300, {{StatusKind(), 100, kStatusValues}});
    WriteBytes(path, original);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    TSearchRun run(ui);

    ASSERT_EQ(run.Run(StatusKind(), path, kStatusValues), TSearchOutcome::soChanged)
        << run.LastFailure().reason;

    const struct stat st = StatPath(path + ".bak");
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The user, in a child of their own, reads the backup.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::open((path + ".bak").c_str(), O_RDONLY | O_CLOEXEC);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the user cannot open the backup, 2: no unprivileged identity";
}

// A killed run's temporary backup copies are removed by the next run on that save, whatever it
// ends with; a copy a run still going holds locked, other saves' copies and names that only look
// alike stay (a fault left 184 MB behind at every kill, or removed a live run's copy).
TEST_F(SavesTest, AKilledRunsLeftoverCopiesAreRemovedByTheNextRun)
{
    WriteBytes(save, Filler(200));
    for (const char* name :
         {"save.dat.bak.tmp123", "save.dat.bak.tmp0", "save.dat.bak.tmp456", "save.dat.bak.tmp",
          "save.dat.bak.tmp12x", "other.dat.bak.tmp7", "save.dat.bak"}) {
        WriteBytes(folder.File(name), Bytes(10, 1));
    }
    TFileStream live(folder.File("save.dat.bak.tmp456"), TFileStream::Mode::OpenReadWrite);

    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soNotFound) << failure.reason;

    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"other.dat.bak.tmp7", "save.dat", "save.dat.bak", "save.dat.bak.tmp",
                                        "save.dat.bak.tmp12x", "save.dat.bak.tmp456"}));
}

TEST(BackupTempNameTest, IsTheBackupsNameThenTmpThenDigitsOnly)
{
    EXPECT_TRUE(IsBackupTempName("save.dat", "save.dat.bak.tmp1"));
    EXPECT_TRUE(IsBackupTempName("save.dat", "save.dat.bak.tmp9876543210"));
    EXPECT_FALSE(IsBackupTempName("save.dat", "save.dat.bak.tmp"));
    EXPECT_FALSE(IsBackupTempName("save.dat", "save.dat.bak.tmp1 "));
    EXPECT_FALSE(IsBackupTempName("save.dat", "save.dat.bak.tmp-1"));
    EXPECT_FALSE(IsBackupTempName("save.dat", "xsave.dat.bak.tmp1"));
    EXPECT_FALSE(IsBackupTempName("save.dat", "save.dat.bak"));
    EXPECT_FALSE(IsBackupTempName("save", "save.dat.bak.tmp1"));
}

// ---- File systems that keep no permission bits (FAT or exFAT through FUSE).

// A new stream whose permission bits cannot be set: fchmod fails with the given code.
class NoPermissionBitsStream : public TFileStream {
public:
    NoPermissionBitsStream(const std::string& path, Mode mode, mode_t permissions, int code)
        : TFileStream(path, mode, permissions), code_(code)
    {
    }
    void SetPermissions(mode_t) override
    {
        throw EFileStreamError("cannot set the permissions of \"" + path() + "\": " + std::strerror(code_),
                               code_);
    }

private:
    int code_;
};

struct PermissionCase {
    const char* name;
    int code;
    bool changes;
};
void PrintTo(const PermissionCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoPermissionBitsTest : public SavesTest, public ::testing::WithParamInterface<PermissionCase> {};

// A file system that says it keeps no permission bits ("not implemented", "not supported", "not
// permitted") gets the backup with its own bits and the change is made (a fault refused every
// change on such a file system); any other failure of fchmod is a failed backup, with nothing
// written and no copy left.
TEST_P(NoPermissionBitsTest, KeepsTheFileSystemsOwnBitsOrFailsTheBackup)
{
    const Bytes original = Image(300, {{StatusKind(), 100, kStatusValues}});
    SpecialStreams files(TFileStream::Mode::CreateNew, Streams<NoPermissionBitsStream>(GetParam().code));
    TSearchRun run(ui, nullptr, files);

    const std::optional<TSearchOutcome> outcome = RunOn(StatusKind(), original, kStatusValues, &run);

    if (GetParam().changes) {
        EXPECT_EQ(outcome, TSearchOutcome::soChanged) << failure.reason;
        EXPECT_EQ(ReadBytes(backup), original);
        EXPECT_EQ(ReadBytes(save), Planted(original, {{StatusKind(), 100, kNewStatusValues}}));
    } else {
        EXPECT_EQ(outcome, TSearchOutcome::soFailed);
        EXPECT_EQ(failure.kind, TFailureKind::BackupFailed) << failure.reason;
        EXPECT_EQ(ReadBytes(save), original);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"save.dat"});
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, NoPermissionBitsTest,
                         ::testing::Values(PermissionCase{"NotImplemented", ENOSYS, true},
                                           PermissionCase{"NotSupported", EOPNOTSUPP, true},
                                           PermissionCase{"NotPermitted", EPERM, true},
                                           PermissionCase{"InputOutputError", EIO, false}),
                         [](const ::testing::TestParamInfo<PermissionCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace arcsaga::test
