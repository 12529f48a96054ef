// A restore of a large save killed (SIGKILL) at several moments, by a hard link and by a copy:
// each time the save is whole in its old or its new state, the other state is whole in the
// backup or in a kept copy, and the next run's clean-up removes only its own temporary files.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "change_fixture.h"

namespace arcsaga::test {
namespace {

constexpr std::size_t kLargeSave = 96u << 20;  // two pieces of the copy

// Where the child kills itself: at a step of the transaction, or inside the copy after its first
// piece.
struct KillCase {
    const char* name;
    bool links;
    std::optional<TChangeStep> atStep;  // nullopt: inside the copy
};
void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << c.name;
}

// A filled image at the speed of the disk, not of a byte loop.
Bytes LargeImage(std::size_t size, std::uint8_t seed)
{
    Bytes block(4096);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(seed + i * 7);
    Bytes bytes(size);
    for (std::size_t at = 0; at < size; at += block.size())
        std::memcpy(bytes.data() + at, block.data(), std::min(block.size(), size - at));
    return bytes;
}

class KillingStream : public TFileStream {
public:
    using TFileStream::TFileStream;
    bool CopyFrom(const TFileStream& source, std::int64_t size, const TCopyProgress& progress) override
    {
        return TFileStream::CopyFrom(source, size, [&](std::int64_t done, std::int64_t total) {
            ::raise(SIGKILL);
            return !progress || progress(done, total);
        });
    }
};

class KillingFiles : public TFileOperations {
public:
    explicit KillingFiles(const KillCase& c) : case_(c) {}
    std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                            mode_t permissions) override
    {
        if (case_.atStep)
            return TFileOperations::OpenStream(path, mode, permissions);
        return std::make_unique<KillingStream>(path, mode, permissions);
    }
    void Link(const std::string& from, const std::string& to) override
    {
        if (!case_.links)
            throw EFileStreamError("cannot link \"" + from + "\": not on this file system", EPERM);
        TFileOperations::Link(from, to);
    }
    void Reached(TChangeStep step) override
    {
        if (case_.atStep == step)
            ::raise(SIGKILL);
    }

private:
    KillCase case_;
};

class RestoreKillTest : public ChangeFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(RestoreKillTest, LeavesBothStatesWholeInNamedFiles)
{
    const Bytes played = LargeImage(kLargeSave, 1);         // the save now
    const Bytes older = LargeImage(kLargeSave - 12345, 2);  // the backup: other bytes, a little shorter
    WriteBytes(save, played);
    WriteBytes(backup, older);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KillingFiles files(GetParam());
        TChangeHistory own(folder.File("history.sqlite3"));
        const TOperationResult result = RestoreFromBackup(own, ResolveSaveIdentity(save), files);
        ::_exit(result.Done() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed at the moment asked";

    const bool swapped = ReadBytes(save) == older;
    EXPECT_TRUE(swapped || ReadBytes(save) == played) << "the save is whole in one of its states";
    std::vector<std::string> kept;
    for (const std::string& name : folder.Names()) {
        if (name.rfind("avsave01.dat.before-restore-", 0) == 0)
            kept.push_back(name);
    }
    const Bytes& other = swapped ? played : older;
    const bool inBackup = IsRegularFile(backup) && ReadBytes(backup) == other;
    const bool inKept = kept.size() == 1 && ReadBytes(folder.File(kept[0])) == other;
    EXPECT_TRUE(inBackup || inKept) << "the other state is whole in the backup or a kept copy";

    // The next run removes a killed run's temporary copy, and never a kept copy.
    RemoveLeftoverBackupTemps(save);
    for (const std::string& name : folder.Names()) {
        EXPECT_FALSE(IsBackupTempName("avsave01.dat", name)) << name;
    }
    for (const std::string& name : kept) EXPECT_TRUE(IsRegularFile(folder.File(name))) << name;
}

using Step = TChangeStep;
INSTANTIATE_TEST_SUITE_P(Moments, RestoreKillTest,
                         ::testing::Values(KillCase{"LinkOpened", true, Step::Opened},
                                           KillCase{"LinkKeptCopyMade", true, Step::KeptCopyMade},
                                           KillCase{"LinkSwapped", true, Step::Swapped},
                                           KillCase{"LinkBackupReplaced", true, Step::BackupReplaced},
                                           KillCase{"CopyInsideTheCopy", false, std::nullopt},
                                           KillCase{"CopyKeptCopyMade", false, Step::KeptCopyMade},
                                           KillCase{"CopySwapped", false, Step::Swapped},
                                           KillCase{"CopyBackupReplaced", false, Step::BackupReplaced}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
