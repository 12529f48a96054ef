// Tests of the exclusive file stream and the file-system helpers, on real files in a private folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "held_lock.h"
#include "savefile/file_paths.h"
#include "savefile/file_stream.h"
#include "patch/save_files.h"

namespace arcsaga::test {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::TempFolder;
using test::THeldLock;
using test::TLockWay;
using test::WriteBytes;

void ExpectFailure(const std::function<void()>& action, int code, const std::string& path,
                   const std::string& reason)
{
    try {
        action();
        FAIL() << "no error for " << path;
    } catch (const EFileStreamError& error) {
        EXPECT_EQ(error.code(), code);
        const std::string text = error.what();
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find(reason), std::string::npos) << text;
    }
}

TEST(FileStreamTest, ReadsSeeksWritesInPlaceAndKeepsTheLength)
{
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    WriteBytes(path, Bytes{1, 2, 3, 4, 5, 6});
    const ino_t inode = StatPath(path).st_ino;

    TFileStream stream(path, TFileStream::Mode::OpenReadWrite);
    EXPECT_EQ(stream.Size(), 6);
    Bytes buffer(10, 0);
    stream.Seek(2);
    EXPECT_EQ(stream.Read(buffer.data(), 10), 4u) << "fewer bytes only at the end of the file";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{3, 4, 5, 6}));
    stream.Seek(1);
    const Bytes patch{0xAA, 0xBB};
    EXPECT_EQ(stream.Write(patch.data(), patch.size()), 2u);
    stream.Flush();
    stream.Close();
    stream.Close();  // a second close does nothing
    EXPECT_FALSE(stream.IsOpen());

    EXPECT_EQ(ReadBytes(path), (Bytes{1, 0xAA, 0xBB, 4, 5, 6}));
    EXPECT_EQ(StatPath(path).st_ino, inode);
}

TEST(FileStreamTest, AFileLockedByAnotherOpenerFailsToOpenUntilItIsClosed)
{
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    WriteBytes(path, Bytes{0});
    auto holder = std::make_unique<TFileStream>(path, TFileStream::Mode::OpenReadWrite);
    ExpectFailure([&] { TFileStream second(path, TFileStream::Mode::OpenReadWrite); }, EWOULDBLOCK, path,
                  "locked by another program");
    holder->Close();
    EXPECT_NO_THROW(TFileStream(path, TFileStream::Mode::OpenReadWrite));
}

class OtherProgramsLockTest : public ::testing::TestWithParam<TLockWay> {};

// Another program's lock, whichever way it was taken, keeps the file from opening until it is
// dropped (a fault would let the run write while the game, locking through fcntl or lockf,
// holds the file).
TEST_P(OtherProgramsLockTest, KeepsTheFileFromOpeningUntilItIsDropped)
{
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    WriteBytes(path, Bytes{1, 2, 3});
    THeldLock lock(path, GetParam());
    ExpectFailure([&] { TFileStream s(path, TFileStream::Mode::OpenReadWrite); }, EWOULDBLOCK, path,
                  "locked by another program");
    lock.Release();
    EXPECT_NO_THROW(TFileStream(path, TFileStream::Mode::OpenReadWrite));
}

INSTANTIATE_TEST_SUITE_P(Ways, OtherProgramsLockTest,
                         ::testing::Values(TLockWay::Flock, TLockWay::Fcntl, TLockWay::OfdLock,
                                           TLockWay::Lockf),
                         [](const ::testing::TestParamInfo<TLockWay>& info) {
                             return test::NameOf(info.param);
                         });

TEST(FileStreamTest, OpenFailuresNameTheFileAndTheSystemReason)
{
    TempFolder folder;
    const std::string missing = folder.File("missing.dat");
    ExpectFailure([&] { TFileStream s(missing, TFileStream::Mode::OpenReadWrite); }, ENOENT, missing,
                  std::strerror(ENOENT));
    ExpectFailure([&] { TFileStream s(folder.path(), TFileStream::Mode::OpenReadWrite); }, EISDIR,
                  folder.path(), std::strerror(EISDIR));
    const std::string existing = folder.File("existing.dat");
    WriteBytes(existing, Bytes{7});
    ExpectFailure([&] { TFileStream s(existing, TFileStream::Mode::CreateNew); }, EEXIST, existing,
                  std::strerror(EEXIST));
    EXPECT_EQ(ReadBytes(existing), Bytes{7}) << "a refused create leaves the file alone";
}

// A new file is created as the umask allows; SetPermissions then gives it exactly the bits asked
// (a fault would leave a backup more or less readable than its save).
TEST(FileStreamTest, ANewFileTakesTheUmaskAndSetPermissionsGivesExactlyTheBitsAsked)
{
    TempFolder folder;
    const std::string path = folder.File("new.dat");
    const mode_t previous = ::umask(0077);
    {
        TFileStream stream(path, TFileStream::Mode::CreateNew, 0644);
        EXPECT_EQ(stream.Stat().st_mode & 07777, 0600u);
        stream.SetPermissions(0644);
        const Bytes data{9, 8, 7};
        stream.Write(data.data(), data.size());
        stream.Close();
    }
    ::umask(previous);
    EXPECT_EQ(StatPath(path).st_mode & 07777, 0644u);
    EXPECT_EQ(ReadBytes(path), (Bytes{9, 8, 7}));
}

TEST(FileStreamTest, AClosedStreamRefusesEveryOperation)
{
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    WriteBytes(path, Bytes{1, 2});
    TFileStream stream(path, TFileStream::Mode::OpenReadWrite);
    stream.Close();
    std::uint8_t byte = 0;
    EXPECT_THROW(stream.Size(), EFileStreamError);
    EXPECT_THROW(stream.Seek(0), EFileStreamError);
    EXPECT_THROW(stream.Read(&byte, 1), EFileStreamError);
    EXPECT_THROW(stream.Write(&byte, 1), EFileStreamError);
    EXPECT_THROW(stream.Flush(), EFileStreamError);
}

// ---- The copy of a file as it is on disk.

// A file of `size` bytes with `data` written at each offset and holes elsewhere.
void WriteSparse(const std::string& path, std::int64_t size,
                 const std::vector<std::pair<std::int64_t, Bytes>>& data)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    for (const auto& [at, bytes] : data) {
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    }
    ASSERT_EQ(::close(fd), 0);
}

std::int64_t AllocatedBytes(const std::string& path)
{
    return static_cast<std::int64_t>(StatPath(path).st_blocks) * 512;
}

// A copy holds the source's bytes and length, data where the source has data and holes where
// it has holes (a fault would fill a sparse save's backup with gigabytes of zeros, or lose the
// trailing hole's length), whether the kernel copies or, between file systems, reads and writes.
TEST(FileCopyTest, CopiesTheBytesAndKeepsTheHoles)
{
    TempFolder folder;
    std::vector<std::string> targets = {folder.path()};
    std::unique_ptr<TempFolder> shm;
    if (std::filesystem::is_directory("/dev/shm") &&
        StatPath("/dev/shm").st_dev != StatPath(folder.path()).st_dev) {
        shm = std::make_unique<TempFolder>("/dev/shm");
        targets.push_back(shm->path());
    }
    const std::int64_t size = 24 << 20;
    const std::string source = folder.File("save.dat");
    Bytes block(8192);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 1);
    WriteSparse(source, size, {{0, block}, {(12 << 20) + 100, block}, {(20 << 20), Bytes{5}}});
    const bool sparse = AllocatedBytes(source) < (1 << 20);

    for (const std::string& target : targets) {
        SCOPED_TRACE("copy into " + target);
        const std::string copy = target + "/save.dat.copy";
        TFileStream from(source, TFileStream::Mode::OpenReadWrite);
        TFileStream to(copy, TFileStream::Mode::CreateNew);
        to.CopyFrom(from, size);
        to.Flush();
        to.Close();
        EXPECT_EQ(ReadBytes(copy), ReadBytes(source));
        if (sparse) {
            EXPECT_LT(AllocatedBytes(copy), 1 << 20) << "the holes stay holes";
        }
    }
}

TEST(FileCopyTest, ASourceShorterThanTheSizeAskedIsAnError)
{
    TempFolder folder;
    const std::string source = folder.File("save.dat");
    WriteBytes(source, Bytes(100, 1));
    TFileStream from(source, TFileStream::Mode::OpenReadWrite);
    TFileStream to(folder.File("copy"), TFileStream::Mode::CreateNew);
    ExpectFailure([&] { to.CopyFrom(from, 101); }, 0, source, "ended before its size");
}

// A copy tells its progress between pieces, the data copied in between never more than a piece;
// a stop answered part way ends it there with false (a fault would copy
// a large save in one call that the progress window cannot interrupt, or go on after 中止).
TEST(FileCopyTest, TellsItsProgressBetweenPiecesAndStopsWhenTold)
{
    TempFolder folder;
    constexpr std::int64_t kPiece = 1 << 20;
    const std::int64_t size = 9 * kPiece + 5;
    const std::string source = folder.File("save.dat");
    WriteSparse(source, size, {{0, test::Filler(5 * kPiece + 3)}, {size - 1, Bytes{9}}});  // data, hole, data
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int whole = ::open(folder.File("whole").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const int stopped = ::open(folder.File("stopped").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_TRUE(from >= 0 && whole >= 0 && stopped >= 0);

    std::vector<std::int64_t> told;
    {
        const auto note = [&](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(total, size);
            told.push_back(done);
            return true;
        };
        EXPECT_TRUE(CopySparse({from, source}, {whole, "whole"}, size, note, kPiece));
    }
    EXPECT_GE(told.size(), 5u) << "after each of five pieces of data";
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    for (std::size_t i = 1; i < told.size() && told[i] <= 5 * kPiece; ++i)
        EXPECT_LE(told[i] - told[i - 1], kPiece);
    EXPECT_LT(told.back(), size) << "nothing is told once nothing is left to stop";
    EXPECT_EQ(ReadBytes(folder.File("whole")), ReadBytes(source));

    int pieces = 0;
    EXPECT_FALSE(CopySparse(
        {from, source}, {stopped, "stopped"}, size, [&](std::int64_t, std::int64_t) { return ++pieces < 2; },
        kPiece));
    EXPECT_EQ(pieces, 2) << "no word after the stop";
    EXPECT_LT(StatPath(folder.File("stopped")).st_size, size);
    for (const int fd : {from, whole, stopped}) ::close(fd);
}

// ---- Paths and folders.

// A link is followed to the real file and a relative path made absolute, so the backup lies
// beside the real save (a fault would put it beside the link).
TEST(FileSystemTest, RealPathFollowsLinksAndIsAbsolute)
{
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.File("real").c_str(), 0700), 0);
    const std::string real = folder.File("real/save.dat");
    WriteBytes(real, Bytes{1});
    ASSERT_EQ(::symlink("real/save.dat", folder.File("link.dat").c_str()), 0);
    const std::string expected = std::filesystem::canonical(real).string();
    EXPECT_EQ(RealPathOf(folder.File("link.dat")), expected);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    EXPECT_EQ(RealPathOf("link.dat"), expected);
    std::filesystem::current_path(here);
    ExpectFailure([&] { RealPathOf(folder.File("missing")); }, ENOENT, folder.File("missing"),
                  std::strerror(ENOENT));
    EXPECT_EQ(FolderOf(expected) + "/" + arcsaga::NameOf(expected), expected);
    EXPECT_EQ(FolderOf("save.dat"), ".");
    EXPECT_EQ(arcsaga::NameOf("save.dat"), "save.dat");
}

// A file is removed only when no one holds it locked, and never through a link (a fault would
// remove a running copy's half-made backup, or a file a link points to).
TEST(FileSystemTest, RemoveUnlessLockedLeavesLockedFilesAndLinks)
{
    TempFolder folder;
    const std::string loose = folder.File("loose");
    const std::string held = folder.File("held");
    const std::string target = folder.File("target");
    WriteBytes(loose, Bytes{1});
    WriteBytes(held, Bytes{2});
    WriteBytes(target, Bytes{3});
    ASSERT_EQ(::symlink(target.c_str(), folder.File("link").c_str()), 0);
    TFileStream holder(held, TFileStream::Mode::OpenReadWrite);

    EXPECT_TRUE(RemoveUnlessLocked(loose));
    EXPECT_FALSE(RemoveUnlessLocked(held));
    EXPECT_THROW(RemoveUnlessLocked(folder.File("link")), EFileStreamError);
    EXPECT_EQ(NamesInFolder(folder.path()).size(), 3u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"held", "link", "target"}));
    EXPECT_EQ(ReadBytes(target), Bytes{3});
}

class RemoveUnlessLockedTest : public ::testing::TestWithParam<TLockWay> {};

// A file another program holds with any kind of lock stays (a fault, looking at flock alone,
// would remove a temporary file a program holding it by fcntl or lockf is still writing).
TEST_P(RemoveUnlessLockedTest, LeavesAFileHeldByAnyKindOfLock)
{
    TempFolder folder;
    const std::string path = folder.File("save.dat.bak.tmp123");
    WriteBytes(path, Bytes{1});
    {
        THeldLock lock(path, GetParam());
        EXPECT_FALSE(RemoveUnlessLocked(path));
        EXPECT_TRUE(IsRegularFile(path));
    }
    EXPECT_TRUE(RemoveUnlessLocked(path)) << "once the lock is dropped";
    EXPECT_FALSE(IsRegularFile(path));
}

INSTANTIATE_TEST_SUITE_P(Ways, RemoveUnlessLockedTest,
                         ::testing::Values(TLockWay::Flock, TLockWay::Fcntl, TLockWay::OfdLock,
                                           TLockWay::Lockf),
                         [](const auto& info) { return std::string(test::NameOf(info.param)); });

TEST(FileSystemTest, RegularFilesAreTheOnlyOnesThatExist)
{
    TempFolder folder;
    const std::string file = folder.File("save.dat");
    WriteBytes(file, Bytes{});
    EXPECT_TRUE(IsRegularFile(file));
    EXPECT_FALSE(IsRegularFile(folder.path()));
    EXPECT_FALSE(IsRegularFile(folder.File("missing")));
    EXPECT_FALSE(IsRegularFile(""));
}

TEST(FileSystemTest, RenameReplacesTheTargetAndFailuresAreReported)
{
    TempFolder folder;
    const std::string from = folder.File("new");
    const std::string to = folder.File("old");
    WriteBytes(from, Bytes{1});
    WriteBytes(to, Bytes{2, 2});
    RenameFile(from, to);
    EXPECT_EQ(ReadBytes(to), Bytes{1});
    EXPECT_FALSE(IsRegularFile(from));
    EXPECT_NO_THROW(SyncFolderOf(to));
    ExpectFailure([&] { RenameFile(from, to); }, ENOENT, from, std::strerror(ENOENT));
    ExpectFailure([&] { RemoveFile(from); }, ENOENT, from, std::strerror(ENOENT));
    RemoveFile(to);
    EXPECT_FALSE(IsRegularFile(to));
    ExpectFailure([&] { StatPath(to); }, ENOENT, to, std::strerror(ENOENT));
}

}  // namespace
}  // namespace arcsaga::test
