// Tests of the slice reader and the unlocked read-only open: the bytes, short reads at the end,
// errors with the system's reason, and two files read at once while one is shortened.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "savefile/slice_reader.h"
#include "patch/save_files.h"

namespace arcsaga::test {
namespace {

using test::Bytes;
using test::TempFolder;
using test::WriteBytes;

// Byte i of a test file holds the low byte of i * 7 + 3, so that every slice reads differently.
Bytes Numbered(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

struct TReadCase {
    const char* name;
    std::int64_t offset;
    std::size_t count;
    std::size_t expected;  // what ReadAt delivers of a 1000-byte file
};

TEST(SliceReaderTest, ReadsWhatTheFileHoldsAndShortOnlyWhereItEnds)
{
    // clang-format off
    const TReadCase cases[] = {
        {"the whole file", 0, 1000, 1000},
        {"a slice in the middle", 333, 100, 100},
        {"the last byte", 999, 1, 1},
        {"across the end", 900, 200, 100},
        {"at the end", 1000, 10, 0},
        {"past the end", 5000, 10, 0},
        {"nothing", 10, 0, 0},
    };
    // clang-format on
    TempFolder folder;
    const std::string path = folder.File("save.dat");
    const Bytes bytes = Numbered(1000);
    WriteBytes(path, bytes);
    const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes into(c.count + 1, 0xEE);
        EXPECT_EQ(reader.ReadAt(c.offset, into.data(), c.count), c.expected);
        const auto from = bytes.begin() + std::min<std::int64_t>(c.offset, 1000);
        EXPECT_EQ(Bytes(into.begin(), into.begin() + c.expected), Bytes(from, from + c.expected));
        EXPECT_EQ(into[c.expected], 0xEE) << "nothing written past what was read";
        if (c.expected == c.count) {
            const std::uint8_t* slice = reader.Slice(c.offset, c.count);
            EXPECT_EQ(Bytes(slice, slice + c.count), Bytes(from, from + c.count));
        } else {
            EXPECT_THROW(reader.Slice(c.offset, c.count), EFileStreamError) << "a slice is whole or fails";
        }
    }
}

// A read the system refuses (here: the descriptor names a folder) fails with its reason.
TEST(SliceReaderTest, AFailedReadNamesTheFileAndTheSystemsReason)
{
    TempFolder folder;
    const TReadOnlyFile notAFile(folder.path());
    std::uint8_t byte = 0;
    try {
        notAFile.ReadAt(0, &byte, 1);
        FAIL() << "reading a folder did not fail";
    } catch (const EFileStreamError& error) {
        EXPECT_EQ(error.code(), EISDIR);
        EXPECT_NE(std::string(error.what()).find(folder.path()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(std::strerror(EISDIR)), std::string::npos) << error.what();
    }
    EXPECT_THROW(TReadOnlyFile(folder.File("missing.dat")), EFileStreamError);
}

// Another save is only read: the game (or the run, on that file) can still lock it for itself.
TEST(SliceReaderTest, AReadOnlyFileHoldsNoLock)
{
    TempFolder folder;
    const std::string other = folder.File("other.dat");
    WriteBytes(other, Numbered(64));
    const TReadOnlyFile look(other);
    EXPECT_EQ(look.Size(), 64);
    EXPECT_NO_THROW(TFileStream(other, TFileStream::Mode::OpenReadWrite))
        << "an exclusive open still succeeds";
    std::uint8_t bytes[4] = {};
    EXPECT_EQ(look.ReadAt(60, bytes, 8), 4u);
    EXPECT_EQ(bytes[3], Numbered(64)[63]);
}

// Two files read slice by slice at once, the first shortened half way: its next slice beyond
// the new end fails as an ordinary error naming it, the other file reads on, and the shortened
// one still reads what it holds. (Reading through maps, this crashed with a bus error.)
TEST(SliceReaderTest, TwoFilesReadAtOnceWhileOneIsShortened)
{
    TempFolder folder;
    const std::string save = folder.File("save.dat");
    const std::string other = folder.File("other.dat");
    constexpr std::size_t kSize = 8 << 20;
    constexpr std::size_t kSlice = 1 << 20;
    const Bytes bytes = Numbered(kSize);
    WriteBytes(save, bytes);
    WriteBytes(other, bytes);
    const TFileStream file(save, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    const TReadOnlyFile look(other);
    Bytes seen(kSlice);

    bool failed = false;
    for (std::size_t top = kSize; top > 0; top -= kSlice) {
        const std::int64_t from = static_cast<std::int64_t>(top - kSlice);
        if (top == kSize / 2) {
            ASSERT_EQ(::truncate(save.c_str(), 4096), 0);
        }
        ASSERT_EQ(look.ReadAt(from, seen.data(), kSlice), kSlice);
        EXPECT_EQ(seen[kSlice - 1], bytes[top - 1]);
        try {
            const std::uint8_t* slice = reader.Slice(from, kSlice);
            EXPECT_FALSE(failed) << "a slice beyond the new end was read at " << from;
            EXPECT_EQ(slice[0], bytes[static_cast<std::size_t>(from)]);
        } catch (const EFileStreamError& error) {
            failed = true;
            EXPECT_LT(top, kSize / 2 + 1) << "failed before the file was shortened";
            EXPECT_EQ(error.code(), EIO);
            EXPECT_NE(std::string(error.what()).find(save), std::string::npos) << error.what();
        }
    }
    EXPECT_TRUE(failed);
    const std::uint8_t* start = reader.Slice(0, 4096);
    EXPECT_EQ(Bytes(start, start + 4096), Bytes(bytes.begin(), bytes.begin() + 4096));
}

}  // namespace
}  // namespace arcsaga::test
