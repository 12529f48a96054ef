// Tests of the scan session over a real file: every match in backward order, whatever the chunks
// and slices it reads, the percentages between slices, a stop, and a file shortened under it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "patch/record_scan.h"
#include "patch/run_failure.h"
#include "patch/scan_session.h"
#include "save_files.h"

namespace arcsaga {
namespace {

using namespace test;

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

    EXPECT_FALSE(
        session.CollectAll(found, [&](std::optional<int> percent) { return ++slices < 3 && percent; }));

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

}  // namespace
}  // namespace arcsaga
