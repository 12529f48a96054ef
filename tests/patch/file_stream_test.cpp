// Tests of the exclusive file stream and the file-system helpers, on real files in a private folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "platform/file_stream.h"
#include "save_files.h"

namespace arcsaga {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Runs the action and requires an EFileStreamError that carries the given errno value and whose
// message contains both the path and the reason. The texts are searched for, not compared whole,
// so the wording around them may change. FAIL() leaves only this helper, so the calling test goes
// on.
void ExpectFailure(const std::function<void()>& action, int code, const std::string& path,
                   const std::string& reason) {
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

TEST(FileStreamTest, ReadsSeeksWritesInPlaceAndKeepsTheLength) {
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    WriteBytes(path, Bytes{1, 2, 3, 4, 5, 6});
    // Taken before the stream opens, to be compared at the end: the same inode shows that the
    // bytes were changed in the existing file and no new file was put in its place.
    const ino_t inode = StatPath(path).st_ino;

    TFileStream stream(path, TFileStream::Mode::OpenReadWrite);
    EXPECT_EQ(stream.Size(), 6);
    Bytes buffer(10, 0);
    stream.Seek(2);
    // Ten bytes are asked for from offset 2 of a 6-byte file, so 6 - 2 = 4 come back.
    EXPECT_EQ(stream.Read(buffer.data(), 10), 4u) << "fewer bytes only at the end of the file";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{3, 4, 5, 6}));
    // The read left the position at the end, where a write would lengthen the file. From offset 1
    // the two bytes replace 2 and 3 and the length stays 6.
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

TEST(FileStreamTest, AFileLockedByAnotherOpenerFailsToOpenUntilItIsClosed) {
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    WriteBytes(path, Bytes{0});
    auto holder = std::make_unique<TFileStream>(path, TFileStream::Mode::OpenReadWrite);
    // Both openers are in this one process, so the lock has to conflict between separate opens of
    // a file; a lock owned by the process as a whole would let the second one through.
    ExpectFailure([&] { TFileStream second(path, TFileStream::Mode::OpenReadWrite); },
                  EWOULDBLOCK, path, "locked by another program");
    // Close alone must release the lock, since the holder object still exists when the file is
    // opened again.
    holder->Close();
    EXPECT_NO_THROW(TFileStream(path, TFileStream::Mode::OpenReadWrite));
}

TEST(FileStreamTest, OpenFailuresNameTheFileAndTheSystemReason) {
    TempFolder folder;
    const std::string missing = folder.File("missing.dat");
    // Opening for reading and writing must not create a missing file; it fails with ENOENT.
    ExpectFailure([&] { TFileStream s(missing, TFileStream::Mode::OpenReadWrite); }, ENOENT,
                  missing, std::strerror(ENOENT));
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
TEST(FileStreamTest, ANewFileTakesTheUmaskAndSetPermissionsGivesExactlyTheBitsAsked) {
    TempFolder folder;
    const std::string path = folder.File("new.dat");
    // The umask belongs to the whole process, so the old value is kept and put back after the
    // block for the tests that follow.
    const mode_t previous = ::umask(0077);
    {
        TFileStream stream(path, TFileStream::Mode::CreateNew, 0644);
        // 0644 with the bits of 0077 removed leaves 0600. The mask 07777 drops the file type from
        // st_mode and keeps the permission bits.
        EXPECT_EQ(stream.Stat().st_mode & 07777, 0600u);
        // The umask of 0077 is still in force here, so ending at 0644 shows that it does not limit
        // this call.
        stream.SetPermissions(0644);
        const Bytes data{9, 8, 7};
        stream.Write(data.data(), data.size());
        stream.Close();
    }
    ::umask(previous);
    EXPECT_EQ(StatPath(path).st_mode & 07777, 0644u);
    EXPECT_EQ(ReadBytes(path), (Bytes{9, 8, 7}));
}

TEST(FileStreamTest, AClosedStreamRefusesEveryOperation) {
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    WriteBytes(path, Bytes{1, 2});
    TFileStream stream(path, TFileStream::Mode::OpenReadWrite);
    stream.Close();
    // A real byte to read into and write from, so that the closed stream is the only reason for
    // the calls to fail.
    std::uint8_t byte = 0;
    EXPECT_THROW(stream.Size(), EFileStreamError);
    EXPECT_THROW(stream.Seek(0), EFileStreamError);
    EXPECT_THROW(stream.Read(&byte, 1), EFileStreamError);
    EXPECT_THROW(stream.Write(&byte, 1), EFileStreamError);
    EXPECT_THROW(stream.Flush(), EFileStreamError);
}

TEST(FileSystemTest, RegularFilesAreTheOnlyOnesThatExist) {
    TempFolder folder;
    const std::string file = folder.File("save.dat");
    // Left empty on purpose: a file of no bytes still counts as existing.
    WriteBytes(file, Bytes{});
    EXPECT_TRUE(IsRegularFile(file));
    EXPECT_FALSE(IsRegularFile(folder.path()));
    EXPECT_FALSE(IsRegularFile(folder.File("missing")));
    // An empty path answers false instead of throwing.
    EXPECT_FALSE(IsRegularFile(""));
}

TEST(FileSystemTest, RenameReplacesTheTargetAndFailuresAreReported) {
    TempFolder folder;
    const std::string from = folder.File("new");
    const std::string to = folder.File("old");
    WriteBytes(from, Bytes{1});
    // Two bytes against the source's one, so leftovers of the old target would show in the
    // comparison after the rename.
    WriteBytes(to, Bytes{2, 2});
    RenameFile(from, to);
    EXPECT_EQ(ReadBytes(to), Bytes{1});
    EXPECT_FALSE(IsRegularFile(from));
    EXPECT_NO_THROW(SyncFolderOf(to));
    // The first rename used up the source, so repeating it fails, and so does removing it. The
    // message has to name the source.
    ExpectFailure([&] { RenameFile(from, to); }, ENOENT, from, std::strerror(ENOENT));
    ExpectFailure([&] { RemoveFile(from); }, ENOENT, from, std::strerror(ENOENT));
    RemoveFile(to);
    EXPECT_FALSE(IsRegularFile(to));
    // Unlike IsRegularFile, which answers false for the removed file, StatPath throws.
    ExpectFailure([&] { StatPath(to); }, ENOENT, to, std::strerror(ENOENT));
}

}  // namespace
}  // namespace arcsaga
