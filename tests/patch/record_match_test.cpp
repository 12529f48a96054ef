// Tests of little-endian words, the record's words in layout order, and the early-stopping compare.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#include "patch/record_layout.h"
#include "patch/record_match.h"
#include "patch/record_pattern.h"

namespace arcsaga::test {
namespace {

TEST(RecordWordsTest, WordsAreLittleEndianAndWriteTouchesOnlyTheirTwoBytes)
{
    std::uint8_t image[6] = {0xAA, 0x34, 0x12, 0xFF, 0x00, 0xBB};
    EXPECT_EQ(ReadWord(image, 1), 0x1234);
    EXPECT_EQ(ReadWord(image, 3), 0x00FF);
    WriteWord(image, 2, 0xBEEF);
    const std::uint8_t expected[6] = {0xAA, 0x34, 0xEF, 0xBE, 0x00, 0xBB};
    EXPECT_EQ(std::memcmp(image, expected, sizeof image), 0);
}

TEST(RecordWordsTest, StatusWordsComeInLayoutOrderSkippingTheGameWords)
{
    std::uint8_t image[2 + 22];
    for (std::size_t i = 0; i < sizeof image; ++i) image[i] = static_cast<std::uint8_t>(i);
    // At p = 2 the words start at bytes 2, 4, 6, 8, 12, 18, 22 of the image.
    const std::vector<std::uint16_t> expected = {0x0302, 0x0504, 0x0706, 0x0908, 0x0D0C, 0x1312, 0x1716};
    EXPECT_EQ(RecordWords(StatusLayout(), image, 2), expected);
    EXPECT_TRUE(Matches(TRecordPattern::Exact(StatusLayout(), expected), image, 2));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::vector<std::uint16_t> other = expected;
        other[i] ^= 0x0100;  // differ in the high byte only
        EXPECT_FALSE(Matches(TRecordPattern::Exact(StatusLayout(), other), image, 2)) << "field " << i;
        // The same field unknown: its word no longer counts, every other one still does.
        std::vector<std::optional<std::uint16_t>> fields(other.begin(), other.end());
        fields[i].reset();
        EXPECT_TRUE(Matches(TRecordPattern(StatusLayout(), fields), image, 2)) << "field " << i << " unknown";
        fields[(i + 1) % fields.size()] = 0xFFFF;
        EXPECT_FALSE(Matches(TRecordPattern(StatusLayout(), fields), image, 2))
            << "field " << i << " unknown";
    }
}

TEST(RecordPatternTest, NeedsOneEntryPerFieldAndAKnownOne)
{
    using TFields = std::vector<std::optional<std::uint16_t>>;
    EXPECT_THROW(TRecordPattern(NationalPowerLayout(), TFields(3, 1)), std::invalid_argument);
    EXPECT_THROW(TRecordPattern(NationalPowerLayout(), TFields(5, 1)), std::invalid_argument);
    EXPECT_THROW(TRecordPattern(NationalPowerLayout(), TFields(4)), std::invalid_argument);
    const TRecordPattern one(NationalPowerLayout(), TFields{std::nullopt, std::nullopt, 7, std::nullopt});
    EXPECT_EQ(one.KnownCount(), 1u);
    EXPECT_EQ(one.KnownMask(), 0b0100u);
    EXPECT_EQ(one.CompareOrder(), std::vector<std::size_t>{2});
}

// A scan keys on the first fields of the compare order, so a common word (0, 0xFFFF, a run of one
// byte, a small number) must come after a rare one; equals keep the layout order.
TEST(RecordPatternTest, ComparesTheRarestKnownWordsFirst)
{
    const TRecordPattern pattern(StatusLayout(), {0, 0x1234, std::nullopt, 0x0505, 0x0032, 0xFFFF, 0x3412});
    EXPECT_EQ(pattern.CompareOrder(), (std::vector<std::size_t>{1, 6, 4, 3, 0, 5}));
    EXPECT_EQ(pattern.KnownMask(), 0b1111011u);
}

// An image that ends exactly at the end of a readable page, followed by a page that cannot be
// read: any look past the image's end crashes the test.
class GuardedImage {
public:
    explicit GuardedImage(std::size_t size) : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)))
    {
        void* memory = ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        base_ = static_cast<std::uint8_t*>(memory);
        if (::mprotect(base_ + page_, page_, PROT_NONE) != 0)
            throw std::runtime_error("mprotect failed");
        data_ = base_ + page_ - size;
    }
    ~GuardedImage() { ::munmap(base_, 2 * page_); }
    std::uint8_t* data() const { return data_; }

private:
    std::size_t page_;
    std::uint8_t* base_ = nullptr;
    std::uint8_t* data_ = nullptr;
};

class MatchesStopsTest : public ::testing::TestWithParam<std::size_t> {};

// Field k differs; the image holds only fields 0..k, so comparing any later field would read the
// guard page. Matches must return false having compared no further than field k.
TEST_P(MatchesStopsTest, AtTheFirstDifferingField)
{
    const TRecordLayout& layout = StatusLayout();
    const std::size_t k = GetParam();
    const auto visible = static_cast<std::size_t>(layout.fields[k].offset + 2);
    GuardedImage image(visible);
    std::memset(image.data(), 0, visible);
    std::vector<std::uint16_t> words(layout.count(), 0);
    words[k] = 1;
    EXPECT_FALSE(Matches(TRecordPattern::Exact(layout, words), image.data(), 0));
}

INSTANTIATE_TEST_SUITE_P(EveryStatusField, MatchesStopsTest, ::testing::Range<std::size_t>(0, 7));

}  // namespace
}  // namespace arcsaga::test
