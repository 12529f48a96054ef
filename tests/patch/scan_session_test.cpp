// Tests of the scan session over a real file: every match in backward order, whatever the chunks
// and slices it reads and however long its reads take, the percentages between slices, the polls
// while it waits for a read, a stop, and a file shortened under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "patch/record_scan.h"
#include "savefile/run_failure.h"
#include "patch/scan_session.h"
#include "save_files.h"

namespace arcsaga::test {
namespace {

// A file of 30 MiB, read in slices of about 300 KiB (one percentage each): a band of the word
// 0x1357 at every even offset across several slice boundaries, records at the very start and end,
// zeros elsewhere. Only the national record's first field is
// known, so every even position of the band matches.
class ScanSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image.assign(30 << 20, 0);
        for (std::size_t at = 10 << 20; at < (10 << 20) + 700'001; at += 2) {
            image[at] = 0x57;
            image[at + 1] = 0x13;
        }
        for (std::size_t at : {std::size_t{0}, image.size() - 8}) {
            image[at] = 0x57;
            image[at + 1] = 0x13;
        }
        WriteBytes(path, image);
        // Every match, highest first, by the scalar path over the image in memory.
        CollectMatches(pattern, image.data(), image.size(), 0, image.size(), 0, expected, TScanPath::Scalar);
    }

    TempFolder folder;
    const std::string path = folder.File("save.dat");
    Bytes image;
    const TRecordPattern pattern{NationalPowerLayout(), {0x1357, std::nullopt, std::nullopt, std::nullopt}};
    std::vector<std::int64_t> expected;
};

TEST_F(ScanSessionTest, CollectsEveryMatchHighestFirstWithThePercentagesBetweenSlices)
{
    ASSERT_GT(expected.size(), 300'000u);
    const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    TScanSession session(reader, static_cast<std::int64_t>(image.size()), pattern);
    std::vector<int> percentages;
    std::vector<std::int64_t> found;

    EXPECT_TRUE(session.CollectAll(found, [&](std::optional<int> percent) {
        // A slice read in pieces (when reads are slow) repeats the percentage shown between them.
        if (percentages.empty() || percentages.back() != percent.value_or(-1))
            percentages.push_back(percent.value_or(-1));
        return true;
    }));

    EXPECT_EQ(found, expected);
    ASSERT_FALSE(percentages.empty());
    for (std::size_t i = 1; i + 1 < percentages.size(); ++i) EXPECT_GE(percentages[i], percentages[i - 1]);
    EXPECT_EQ(percentages.size(), 101u) << "one slice per percentage, 0 % to 100 %";
    EXPECT_EQ(percentages.end()[-2], 100) << "position 0 reads 100 %";
    EXPECT_EQ(percentages.back(), -1) << "none once the scan is done";
    const auto size = static_cast<std::int64_t>(image.size());
    EXPECT_EQ(session.PercentAtMatch(size - 3), 0) << "the first candidate, before any step";
    EXPECT_EQ(session.PercentAtMatch(size - 8), 1) << "100 - (S - 8) * 100 / (S - 4)";
    EXPECT_EQ(session.PercentAtMatch(0), 100);
}

TEST_F(ScanSessionTest, NextGivesTheSameMatchesOneByOne)
{
    const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    TScanSession session(reader, static_cast<std::int64_t>(image.size()), pattern);
    for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(session.Next([](std::optional<int>) { return true; }), expected[i]) << "match " << i;
    }
}

TEST_F(ScanSessionTest, AStopBetweenSlicesEndsTheScanWithWhatItFoundSoFar)
{
    const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    TScanSession session(reader, static_cast<std::int64_t>(image.size()), pattern);
    std::vector<std::int64_t> found;
    int slices = 0;
    std::optional<int> shown = -1;

    // A poll while the scan waits for its bytes repeats the percentage shown: only the polls
    // that show a new one come between slices.
    EXPECT_FALSE(session.CollectAll(found, [&](std::optional<int> percent) {
        if (percent != shown)
            ++slices;
        shown = percent;
        return slices < 3 && percent;
    }));

    EXPECT_EQ(slices, 3);
    EXPECT_EQ(found, std::vector<std::int64_t>{expected.front()})
        << "only the record at the end lies so high";
    EXPECT_FALSE(session.Done());
}

TEST_F(ScanSessionTest, AFileShortenedUnderTheScanIsAReadFailure)
{
    const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    TScanSession session(reader, static_cast<std::int64_t>(image.size()), pattern);
    std::vector<std::int64_t> found;
    try {
        session.CollectAll(found, [&](std::optional<int>) { return ::truncate(path.c_str(), 4096) == 0; });
        FAIL() << "the scan read past the new end";
    } catch (const ERunFailure& error) {
        EXPECT_EQ(error.kind(), TFailureKind::ReadFailed);
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    EXPECT_THROW(ReadRecord(reader, NationalPowerLayout(), 5000), ERunFailure);
    EXPECT_EQ(ReadRecord(reader, NationalPowerLayout(), 0), Bytes(image.begin(), image.begin() + 8));
}

struct ReadTimingCase {
    const char* name;
    std::vector<int> takesMs;  // each read's time in turn, by the scan's clock; the last repeats
    // Of the reads of whole chunks: the smallest, the largest and the last.
    std::size_t smallest;
    std::size_t largest;
    std::size_t last;
};

// The reads' times come from a fake clock: slow reads split the chunks into pieces, and every
// match is still found once, in order, whatever the pieces.
TEST_F(ScanSessionTest, EveryMatchIsFoundWhateverTheTimeTheReadsTake)
{
    constexpr std::size_t kChunk = 4 << 20;
    constexpr std::size_t kSmallest = 256 << 10;
    // clang-format off
    const ReadTimingCase cases[] = {
        {"quick reads: one read a chunk", {1}, kChunk, kChunk, kChunk},
        {"slow reads: the pieces shrink to the smallest", {30}, kSmallest, kChunk / 2, kSmallest},
        {"slow, then quick: they grow back", {30, 30, 30, 30, 30, 30, 1}, kSmallest, kChunk, kChunk},
        {"one slow read halves the next piece only", {1, 1, 30, 1}, kChunk / 2, kChunk, kChunk},
    };
    // clang-format on
    // Chunks of kChunk at multiples of it: the reads of those between the file's first and the
    // one holding its end are noted, as these are whole.
    const auto size = static_cast<std::int64_t>(image.size());
    const std::int64_t endChunk =
        (size - 1) / static_cast<std::int64_t>(kChunk) * static_cast<std::int64_t>(kChunk);
    for (const ReadTimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
        TSliceReader reader(file);
        std::vector<std::size_t> reads;  // of whole chunks
        TBackwardReadAhead::TClock::time_point now{};
        std::size_t count = 0;
        TScanReading reading;
        reading.ahead.chunk = kChunk;
        reading.ahead.smallestPiece = kSmallest;
        reading.ahead.now = [&now] { return now; };
        reading.read = [&](std::int64_t offset, void* buffer, std::size_t bytes) {
            reader.ReadWhole(offset, buffer, bytes);
            now += std::chrono::milliseconds(count < c.takesMs.size() ? c.takesMs[count] : c.takesMs.back());
            ++count;
            if (offset >= static_cast<std::int64_t>(kChunk) && offset < endChunk)
                reads.push_back(bytes);
        };
        TScanSession session(reader, static_cast<std::int64_t>(image.size()), pattern, reading);
        std::vector<std::int64_t> found;

        EXPECT_TRUE(session.CollectAll(found, [](std::optional<int>) { return true; }));

        EXPECT_EQ(found, expected);
        ASSERT_FALSE(reads.empty());
        EXPECT_EQ(*std::min_element(reads.begin(), reads.end()), c.smallest);
        EXPECT_EQ(*std::max_element(reads.begin(), reads.end()), c.largest);
        EXPECT_EQ(reads.back(), c.last);
    }
}

// A read that does not come back until released, and the scan's polls while it waits.
struct StalledRead {
    std::mutex mutex;
    std::condition_variable changed;
    bool stalled = false;  // a read waits at the gate
    bool open = false;
    int pollsWhileStalled = 0;
    std::optional<std::optional<int>> lastPercent;

    // Waits (10 s at most, so that a scan that never polls fails instead of hanging) until open.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        stalled = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
        stalled = false;
    }
    // Whether this poll comes while a read is stalled and repeats the percentage of the poll
    // before: a poll of a scan waiting for its bytes, not one between slices (a slice is one
    // percentage, each poll between slices shows the next).
    bool WaitingPoll(std::optional<int> percent)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const bool repeated = lastPercent == percent;
        lastPercent = percent;
        return stalled && repeated;
    }
    // Counts a waiting poll; opens the gate after `polls` of them.
    void Poll(std::optional<int> percent, int polls)
    {
        if (!WaitingPoll(percent))
            return;
        const std::lock_guard<std::mutex> lock(mutex);
        if (++pollsWhileStalled >= polls) {
            open = true;
            changed.notify_all();
        }
    }
    // Reads through reader, those below `offset` after a wait at the gate.
    TScanReading Below(std::int64_t offset, const TSliceReader& reader)
    {
        TScanReading reading;
        reading.read = [this, offset, &reader](std::int64_t at, void* buffer, std::size_t count) {
            if (at < offset)
                Wait();
            reader.ReadWhole(at, buffer, count);
        };
        return reading;
    }
    void Open()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// The reads below 20 MiB wait at a gate; the gate opens after the scan has polled three times
// while waiting for them, or, where it polls no more, after 10 s.
TEST_F(ScanSessionTest, TheScanPollsWhileAReadHasNotComeBack)
{
    const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    StalledRead gate;
    const TScanReading reading = gate.Below(20 << 20, reader);
    std::vector<std::optional<int>> percentages;
    TScanSession session(reader, static_cast<std::int64_t>(image.size()), pattern, reading);
    std::vector<std::int64_t> found;

    EXPECT_TRUE(session.CollectAll(found, [&](std::optional<int> percent) {
        percentages.push_back(percent);
        gate.Poll(percent, 3);
        return true;
    }));

    EXPECT_GE(gate.pollsWhileStalled, 3) << "the scan waited for the read without polling";
    EXPECT_EQ(found, expected);
    // While it waits, the scan shows the percentage of the first position it has not read.
    EXPECT_NE(std::adjacent_find(percentages.begin(), percentages.end()), percentages.end())
        << "a wait repeats the percentage shown";
    EXPECT_EQ(percentages.back(), std::nullopt);
}

// 中止 while a read hangs: the scan stops at that poll, with the matches above, not when the read
// comes back.
TEST_F(ScanSessionTest, AStopWhileAReadHangsEndsTheScanAtOnce)
{
    const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    StalledRead gate;
    const TScanReading reading = gate.Below(8 << 20, reader);
    std::vector<std::int64_t> found;
    std::int64_t stoppedAt = 0;
    {
        TScanSession session(reader, static_cast<std::int64_t>(image.size()), pattern, reading);

        EXPECT_FALSE(session.CollectAll(
            found, [&](std::optional<int> percent) { return !gate.WaitingPoll(percent); }));

        EXPECT_FALSE(session.Done());
        stoppedAt = session.Position();
        EXPECT_EQ(stoppedAt, (8 << 20) - 1) << "it stops at the top of the chunk not read";
        gate.Open();  // the reading thread then stops at its next piece, and the session ends
    }
    std::vector<std::int64_t> above;
    std::copy_if(expected.begin(), expected.end(), std::back_inserter(above),
                 [&](std::int64_t q) { return q > stoppedAt; });
    EXPECT_FALSE(above.empty());
    EXPECT_EQ(found, above) << "every match above the hanging read, none below";
}

// Chunks that each come a little before the poll interval is over: their waits add up within a
// slice, and the scan still polls every interval, not once a slice. Reads of 16 KiB taking 2 ms
// each, polls every 3 ms, slices of about 300 KiB: without the polls in between, a slice would
// go about 40 ms without one.
TEST_F(ScanSessionTest, WaitsForSeveralChunksOfASliceArePolledEveryInterval)
{
    using TClock = std::chrono::steady_clock;
    const TFileStream file(path, TFileStream::Mode::OpenReadWrite);
    TSliceReader reader(file);
    TScanReading reading;
    reading.ahead.chunk = 16 << 10;
    reading.pollEvery = std::chrono::milliseconds(3);
    reading.read = [&reader](std::int64_t offset, void* buffer, std::size_t count) {
        ::usleep(2000);
        reader.ReadWhole(offset, buffer, count);
    };
    TScanSession session(reader, static_cast<std::int64_t>(image.size()), pattern, reading);
    std::vector<std::int64_t> found;
    TClock::duration longest{};
    TClock::time_point last;
    const TScanSession::TBetweenSlices between = [&](std::optional<int>) {
        const TClock::time_point now = TClock::now();
        longest = std::max(longest, now - last);
        last = now;
        return true;
    };

    for (int slice = 0; slice < 3; ++slice) {
        last = TClock::now();
        ASSERT_TRUE(session.CollectStep(found, &between));
        longest = std::max(longest, TClock::now() - last);
    }

    EXPECT_LT(longest, std::chrono::milliseconds(20))
        << "the scan went " << std::chrono::duration<double, std::milli>(longest).count()
        << " ms without a poll";
    const std::vector<std::int64_t> top(expected.begin(), expected.begin() + 1);
    EXPECT_EQ(found, top) << "only the record at the end lies in the top slices";
}

}  // namespace
}  // namespace arcsaga::test
