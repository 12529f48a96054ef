// Tests of the backward read-ahead: the chunks it hands over cover the file from its end down,
// with their overlap, whatever the sizes; the pieces of a slow read shrink and grow back; a
// failed read comes back in place of its chunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "savefile/file_error.h"
#include "savefile/read_ahead.h"
#include "patch/save_files.h"

namespace arcsaga::test {
namespace {

using test::Bytes;
using Clock = TBackwardReadAhead::TClock;

// Byte i holds the low byte of i * 7 + 3, so that a chunk from the wrong place reads differently.
Bytes Numbered(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// Reads from bytes in memory, each read noted as (offset, count).
struct MemoryFile {
    Bytes bytes;
    std::vector<std::pair<std::int64_t, std::size_t>> reads;

    TBackwardReadAhead::TReadPiece Reader()
    {
        return [this](std::int64_t offset, void* buffer, std::size_t count) {
            reads.emplace_back(offset, count);
            std::memcpy(buffer, bytes.data() + offset, count);
        };
    }
};

// Every chunk until the last, each waited for as long as it takes.
std::vector<TBackwardReadAhead::TChunk> AllChunks(TBackwardReadAhead& ahead, const Bytes& bytes)
{
    std::vector<TBackwardReadAhead::TChunk> chunks;
    while (!ahead.Finished()) {
        const auto chunk = ahead.Next(std::chrono::seconds(10));
        if (!chunk) {
            ADD_FAILURE() << "no chunk came within 10 s";
            break;
        }
        // Checked now: the chunk's buffer is reused once the next one is asked for.
        EXPECT_EQ(Bytes(chunk->bytes, chunk->bytes + chunk->count),
                  Bytes(bytes.begin() + chunk->offset, bytes.begin() + chunk->offset + chunk->count))
            << "the chunk at " << chunk->offset;
        chunks.push_back(*chunk);
    }
    return chunks;
}

struct CoverCase {
    const char* name;
    std::size_t size;
    std::size_t chunk;
    std::size_t overlap;
    std::size_t buffers;
};

TEST(ReadAheadTest, TheChunksCoverTheFileFromItsEndDownEachOverlappingTheOneAbove)
{
    // clang-format off
    const CoverCase cases[] = {
        {"a file shorter than a chunk", 1000, 4096, 21, 4},
        {"a file of one chunk exactly", 4096, 4096, 21, 4},
        {"whole chunks only", 4096 * 5, 4096, 21, 3},
        {"a short chunk at the end", 100'000, 4096, 21, 4},
        {"an end chunk shorter than the overlap", 4096 * 3 + 5, 4096, 21, 4},
        {"no overlap, a ring of two", 100'000, 4096, 0, 2},
        {"one byte", 1, 64, 0, 2},
    };
    // clang-format on
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFile file{Numbered(c.size), {}};
        TBackwardReadAhead::TOptions options;
        options.chunk = c.chunk;
        options.overlap = c.overlap;
        options.buffers = c.buffers;
        TBackwardReadAhead ahead(file.Reader(), static_cast<std::int64_t>(c.size), options);

        const std::vector<TBackwardReadAhead::TChunk> chunks = AllChunks(ahead, file.bytes);

        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(chunks.front().offset + static_cast<std::int64_t>(chunks.front().count),
                  static_cast<std::int64_t>(c.size))
            << "the first chunk ends at the file's end";
        EXPECT_EQ(chunks.back().offset, 0) << "the last one starts at 0";
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].offset % static_cast<std::int64_t>(c.chunk), 0)
                << "chunk " << i << " is aligned";
            if (i > 0) {
                const std::int64_t above =
                    chunks[i - 1].offset + static_cast<std::int64_t>(chunks[i - 1].count);
                EXPECT_EQ(chunks[i].offset + static_cast<std::int64_t>(chunks[i].count),
                          std::min(chunks[i - 1].offset + static_cast<std::int64_t>(c.overlap), above))
                    << "chunk " << i << " holds the overlap of the one above, no more, no less";
            }
        }
        std::size_t read = 0;
        for (const auto& [offset, count] : file.reads) read += count;
        EXPECT_EQ(read, c.size) << "every byte read once: the overlap is copied, not read again";
        EXPECT_FALSE(ahead.Next(std::chrono::milliseconds(1))) << "nothing after the chunk at 0";
    }
}

// A fake clock by which every read takes the time its script gives, in turn.
struct ScriptedTiming {
    std::vector<Clock::duration> takes;
    std::size_t reads = 0;
    Clock::time_point now{};

    void Read() { now += reads < takes.size() ? takes[reads++] : Clock::duration{}; }
};

TEST(ReadAheadTest, SlowReadsShrinkThePiecesAndQuickOnesGrowThemBack)
{
    constexpr std::size_t kChunk = 1 << 20;
    MemoryFile file{Numbered(8 * kChunk), {}};
    ScriptedTiming timing;
    // The first four reads are slow (30 ms, above 20 ms), then all are quick (1 ms, below 5 ms);
    // one of 10 ms is neither and keeps the piece as it is.
    using std::chrono::milliseconds;
    timing.takes = {milliseconds(30), milliseconds(30), milliseconds(30), milliseconds(30), milliseconds(10)};
    timing.takes.resize(40, milliseconds(1));
    TBackwardReadAhead::TOptions options;
    options.chunk = kChunk;
    options.smallestPiece = kChunk / 8;
    options.now = [&timing] { return timing.now; };
    const TBackwardReadAhead::TReadPiece read = file.Reader();
    // The clock moves by a read's time between the two looks the reader takes around it.
    TBackwardReadAhead ahead(
        [&](std::int64_t offset, void* buffer, std::size_t count) {
            read(offset, buffer, count);
            timing.Read();
        },
        static_cast<std::int64_t>(file.bytes.size()), options);

    AllChunks(ahead, file.bytes);

    std::vector<std::size_t> sizes;
    for (const auto& [offset, count] : file.reads) sizes.push_back(count);
    // The first chunk (the file's last MiB) in one read, a slow one; the next in a half, a
    // quarter and two eighths (the smallest, however slow); the third starts with an eighth
    // (kept by the read of 10 ms) and grows as reads are quick: a quarter, a half, and the
    // eighth left.
    const std::vector<std::size_t> first(sizes.begin(), sizes.begin() + 9);
    EXPECT_EQ(first, (std::vector<std::size_t>{kChunk, kChunk / 2, kChunk / 4, kChunk / 8, kChunk / 8,
                                               kChunk / 8, kChunk / 4, kChunk / 2, kChunk / 8}));
    EXPECT_EQ(file.reads[0].first, static_cast<std::int64_t>(7 * kChunk)) << "the last chunk comes first";
    EXPECT_EQ(file.reads[1].first, static_cast<std::int64_t>(6 * kChunk))
        << "each chunk read from its start up";
    EXPECT_EQ(sizes.back(), kChunk) << "once reads are quick, a read is a whole chunk again";
    // Each chunk read forwards, every byte once.
    std::vector<int> times(file.bytes.size(), 0);
    for (const auto& [offset, count] : file.reads) {
        for (std::size_t i = 0; i < count; ++i) ++times[static_cast<std::size_t>(offset) + i];
    }
    EXPECT_EQ(std::count(times.begin(), times.end(), 1), static_cast<std::ptrdiff_t>(times.size()));
}

// The system is asked for the file once, from its end down, never far below the reads.
TEST(ReadAheadTest, TheAdviceCoversTheFileFromItsEndDownNeverFarBelowTheReads)
{
    constexpr std::int64_t kSize = std::int64_t{40} << 20;
    MemoryFile file{Numbered(static_cast<std::size_t>(kSize)), {}};
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::int64_t>> advised;
    std::int64_t lowestRead = kSize;
    std::int64_t farthest = 0;  // the most any advice reached below the chunk being read
    const TBackwardReadAhead::TReadPiece read = file.Reader();
    TBackwardReadAhead::TOptions options;
    options.chunk = 1 << 20;
    options.adviseAhead = 8 << 20;
    TBackwardReadAhead ahead(
        [&](std::int64_t offset, void* buffer, std::size_t count) {
            const std::lock_guard<std::mutex> lock(mutex);
            lowestRead = std::min(lowestRead, offset);
            read(offset, buffer, count);
        },
        kSize, options,
        [&](std::int64_t from, std::int64_t to) {
            const std::lock_guard<std::mutex> lock(mutex);
            advised.emplace_back(from, to);
            farthest = std::max(farthest, lowestRead - from);
        });

    AllChunks(ahead, file.bytes);

    const std::lock_guard<std::mutex> lock(mutex);
    ASSERT_FALSE(advised.empty());
    EXPECT_EQ(advised.front().second, kSize);
    EXPECT_EQ(advised.back().first, 0);
    for (std::size_t i = 1; i < advised.size(); ++i)
        EXPECT_EQ(advised[i].second, advised[i - 1].first)
            << "advice " << i << " follows the one before, below";
    // The chunk being read starts at most one chunk below the lowest read seen (its first piece
    // may not have come yet), and the advice goes adviseAhead below that and one piece on.
    EXPECT_LE(farthest, options.adviseAhead + 2 * static_cast<std::int64_t>(options.chunk) + (4 << 20));
}

TEST(ReadAheadTest, AFailedReadIsThrownInPlaceOfItsChunk)
{
    constexpr std::size_t kChunk = 4096;
    MemoryFile file{Numbered(10 * kChunk), {}};
    const TBackwardReadAhead::TReadPiece read = file.Reader();
    TBackwardReadAhead::TOptions options;
    options.chunk = kChunk;
    TBackwardReadAhead ahead(
        [&](std::int64_t offset, void* buffer, std::size_t count) {
            if (offset < static_cast<std::int64_t>(8 * kChunk))
                throw EFileStreamError("cannot read \"save.dat\": Input/output error", EIO);
            read(offset, buffer, count);
        },
        static_cast<std::int64_t>(file.bytes.size()), options);

    for (const std::int64_t offset : {9 * kChunk, 8 * kChunk}) {
        const auto chunk = ahead.Next(std::chrono::seconds(10));
        ASSERT_TRUE(chunk);
        EXPECT_EQ(chunk->offset, offset);
    }
    try {
        ahead.Next(std::chrono::seconds(10));
        FAIL() << "the chunk whose read failed was handed over";
    } catch (const EFileStreamError& error) {
        EXPECT_EQ(error.code(), EIO);
    }
}

}  // namespace
}  // namespace arcsaga::test
