// Tests of the scan's percentage and of its slices against a position-by-position reckoning.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "patch/scan_progress.h"

namespace arcsaga::test {
namespace {

struct PercentCase {
    std::int64_t size;
    std::int64_t p;
    int percent;
};
void PrintTo(const PercentCase& c, std::ostream* os)
{
    *os << "size " << c.size << " p " << c.p;
}

class PercentAtTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentAtTest, IsOneHundredLessTheTruncatedShare)
{
    const TScanProgress progress(GetParam().size);
    ASSERT_TRUE(progress.HasPercent());
    EXPECT_EQ(progress.PercentAt(GetParam().p), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentAtTest,
    ::testing::Values(PercentCase{104, 100, 0}, PercentCase{104, 99, 1}, PercentCase{104, 0, 100},
                      PercentCase{5, 1, 0}, PercentCase{5, 0, 100}, PercentCase{7, 2, 34},
                      // Beyond 21 MB p * 100 no longer fits 32 bits.
                      PercentCase{30'000'004, 30'000'000, 0}, PercentCase{30'000'004, 15'000'000, 50},
                      PercentCase{30'000'004, 29'999'999, 1},
                      PercentCase{(std::int64_t{1} << 40) + 4, std::int64_t{1} << 39, 50}));

TEST(ScanProgressTest, FilesOfFourBytesOrFewerHaveNoPercentage)
{
    for (std::int64_t size = 0; size <= 4; ++size) EXPECT_FALSE(TScanProgress(size).HasPercent()) << size;
    EXPECT_TRUE(TScanProgress(5).HasPercent());
}

// floor(p * 100 / (size - 4)), the share whose change moves the percentage.
std::int64_t Share(std::int64_t size, std::int64_t p)
{
    return (p * 100) / (size - 4);
}

void ExpectSliceIsMaximalRun(std::int64_t size, std::int64_t p)
{
    const TScanProgress progress(size);
    const std::int64_t low = progress.SliceLow(p);
    ASSERT_LE(low, p);
    ASSERT_GE(low, 0);
    EXPECT_LE(p - low + 1, TScanProgress::kMaxSlice);
    if (progress.HasPercent()) {
        // Only the ends need checking: the share is monotone in p.
        EXPECT_EQ(Share(size, low), Share(size, p)) << "size " << size << " p " << p;
        const bool atBoundary = low == 0 || Share(size, low - 1) != Share(size, p);
        EXPECT_TRUE(atBoundary || p - low + 1 == TScanProgress::kMaxSlice)
            << "slice stops early: size " << size << " p " << p << " low " << low;
    } else {
        EXPECT_EQ(low, 0);
    }
}

TEST(ScanProgressTest, SlicesOfSmallFilesAreTheRunsOfEqualPercentage)
{
    for (std::int64_t size = 3; size <= 420; ++size) {
        for (std::int64_t p = size - 3; p >= 0; --p) ExpectSliceIsMaximalRun(size, p);
    }
}

TEST(ScanProgressTest, SlicesOfLargeFilesAreCappedAndStayExact)
{
    const std::int64_t size = std::int64_t{10} << 30;  // 10 GiB: a share is about 107 MB
    const std::int64_t d = size - 4;
    for (std::int64_t p :
         {size - 3, d, d - 1, d / 2, d / 2 - 12345, std::int64_t{5} << 20, TScanProgress::kMaxSlice,
          TScanProgress::kMaxSlice - 1, std::int64_t{1}, std::int64_t{0}}) {
        ExpectSliceIsMaximalRun(size, p);
    }
    // Walking down a large file slice by slice meets every percentage once, in order.
    const std::int64_t big = 700'000'004;  // 7 MB per share: several slices per share
    const TScanProgress progress(big);
    int last = 0;
    int seen = 0;
    for (std::int64_t p = big - 3; p >= 0;) {
        const std::int64_t low = progress.SliceLow(p);
        p = low - 1;
        if (p < 0)
            break;
        const int percent = progress.PercentAt(p);
        ASSERT_GE(percent, last);
        if (percent != last)
            ++seen;
        last = percent;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(seen, 100);
}

}  // namespace
}  // namespace arcsaga::test
