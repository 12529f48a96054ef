// Tests of the read-only map of a file: its bytes, an empty file, a file shortened under it.
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <unistd.h>

#include "platform/file_map.h"
#include "save_files.h"

namespace arcsaga {
namespace {

using testing::Bytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(FileMapTest, ShowsTheFileAsItIsOnDisk)
{
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    WriteBytes(path, Bytes{1, 2, 3, 4, 5});
    TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    const TFileMap map(file, 5);
    ASSERT_EQ(map.size(), 5u);
    EXPECT_EQ(Bytes(map.data(), map.data() + 5), (Bytes{1, 2, 3, 4, 5}));
    // Shared: a write to the file shows in the map at once.
    file.Seek(2);
    const std::uint8_t byte = 9;
    file.Write(&byte, 1);
    EXPECT_EQ(map.data()[2], 9);
}

TEST(FileMapTest, AnEmptyFileMapsToNothing)
{
    TempFolder folder;
    const std::string path = folder.File("empty.dat");
    WriteBytes(path, Bytes{});
    TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    const TFileMap map(file, 0);
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.data(), nullptr);
    bool ran = false;
    map.Read([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// A file the game shortens while it is read: reading a page it no longer holds throws instead
// of killing the program with a bus error, and reads afterwards work as before (a fault would
// crash the program, or leave the handler in place for the rest of the process).
TEST(FileMapTest, APageTheFileNoLongerHoldsThrowsInsteadOfKillingTheProgram)
{
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    const std::size_t size = 1 << 20;
    WriteBytes(path, Bytes(size, 7));
    TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    const TFileMap map(file, size);
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);

    volatile std::uint8_t seen = 0;
    try {
        map.Read([&] { seen = map.data()[size - 1]; });
        FAIL() << "the read past the new end did not fail";
    } catch (const EFileStreamError& error) {
        EXPECT_EQ(error.code(), EIO);
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    map.Read([&] { seen = map.data()[100]; });
    EXPECT_EQ(seen, 7);
    EXPECT_THROW(map.Read([] { throw std::logic_error("from the read"); }), std::logic_error)
        << "an exception of the read passes through";
}

}  // namespace
}  // namespace arcsaga
