// Tests of the fast backward record search: every path against the plain per-position loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "patch/record_layout.h"
#include "patch/record_match.h"
#include "patch/record_scan.h"

namespace arcsaga::test {
namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The search as the step-by-step algorithm does it: Matches at every position of [lo, hi] that
// holds a whole record, highest first. Find takes the first of them, count and collect all.
std::vector<std::int64_t> ReferenceMatches(const TRecordPattern& pattern,
                                           const std::vector<std::uint8_t>& image, std::size_t lo,
                                           std::size_t hi)
{
    std::vector<std::int64_t> found;
    const auto length = static_cast<std::size_t>(pattern.layout().length);
    if (image.size() < length || lo > hi)
        return found;
    for (std::size_t q = std::min(hi, image.size() - 1) + 1; q-- > lo;) {
        if (q + length <= image.size() && Matches(pattern, image.data(), q))
            found.push_back(static_cast<std::int64_t>(q));
    }
    return found;
}

// Writes the search words into the fields of a record at p, keeping only the bytes that lie
// inside the image (a record may be planted so that it reaches past the end).
void Plant(const TRecordLayout& layout, std::vector<std::uint8_t>& image, std::size_t p,
           const std::vector<std::uint16_t>& words)
{
    for (std::size_t i = 0; i < layout.count(); ++i) {
        const std::size_t at = p + static_cast<std::size_t>(layout.fields[i].offset);
        if (at < image.size())
            image[at] = static_cast<std::uint8_t>(words[i] & 0xFF);
        if (at + 1 < image.size())
            image[at + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
}

std::string PathName(TScanPath path)
{
    switch (path) {
    case TScanPath::Scalar: return "Scalar";
    case TScanPath::Sse2: return "Sse2";
    case TScanPath::Avx2: return "Avx2";
    case TScanPath::Avx512: return "Avx512";
    }
    return "Unknown";
}

enum class TLayoutKind { National, Status };

const TRecordLayout& LayoutOf(TLayoutKind kind)
{
    return kind == TLayoutKind::National ? NationalPowerLayout() : StatusLayout();
}

using TScanParam = std::tuple<TScanPath, TLayoutKind>;

class RecordScanTest : public ::testing::TestWithParam<TScanParam> {
protected:
    void SetUp() override
    {
        if (!ScanPathSupported(path())) {
            GTEST_SKIP() << PathName(path()) << " is not supported by this processor";
        }
    }
    TScanPath path() const { return std::get<0>(GetParam()); }
    const TRecordLayout& layout() const { return LayoutOf(std::get<1>(GetParam())); }
    std::size_t length() const { return static_cast<std::size_t>(layout().length); }

    // Distinct words that differ in both bytes from one another and from the fill bytes used.
    std::vector<std::uint16_t> DistinctWords() const
    {
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i < layout().count(); ++i) {
            words.push_back(static_cast<std::uint16_t>(0x1357 + 0x0202 * i));
        }
        return words;
    }

    // Runs the path under test and the reference on the same arguments: the search, the count
    // and the collected positions must all agree with it.
    std::optional<std::size_t> FindBoth(const std::vector<std::uint8_t>& image, std::size_t lo,
                                        std::size_t hi, const TRecordPattern& pattern) const
    {
        const std::vector<std::int64_t> reference = ReferenceMatches(pattern, image, lo, hi);
        const auto found = FindLastMatch(pattern, image.data(), image.size(), lo, hi, path());
        const std::string where = "size " + std::to_string(image.size()) + " lo " + std::to_string(lo) +
                                  " hi " + std::to_string(hi) + " known " +
                                  std::to_string(pattern.KnownMask());
        if (reference.empty()) {
            EXPECT_EQ(found, std::nullopt) << where;
        } else {
            EXPECT_EQ(found, static_cast<std::size_t>(reference.front())) << where;
        }
        EXPECT_EQ(CountMatches(pattern, image.data(), image.size(), lo, hi, path()), reference.size())
            << where;
        std::vector<std::int64_t> collected = {-7};  // what was there before is kept
        CollectMatches(pattern, image.data(), image.size(), lo, hi, 1000, collected, path());
        std::vector<std::int64_t> expected = {-7};
        for (std::int64_t q : reference) expected.push_back(q + 1000);
        EXPECT_EQ(collected, expected) << where;
        return found;
    }
    std::optional<std::size_t> FindBoth(const std::vector<std::uint8_t>& image, std::size_t lo,
                                        std::size_t hi, const std::vector<std::uint16_t>& words) const
    {
        return FindBoth(image, lo, hi, TRecordPattern::Exact(layout(), words));
    }
};

// A position in a hand-made case: from the start, or counted back from the last position at
// which a whole record fits (FromTop(0) is the record ending at the last byte).
struct TPos {
    long long value;
    bool fromTop;
};
constexpr TPos At(long long value)
{
    return {value, false};
}
constexpr TPos FromTop(long long back)
{
    return {back, true};
}

enum class TWords {
    Distinct,       // words unlike the fill: only planted records match
    ZeroButLast,    // every word 0 but the last, which is 0x0100: its low byte matches zeros too
    ZeroButMiddle,  // every word 0 but a middle one: the first and last words match zeros
    AllZero,        // every word 0: on a zero fill every whole record matches
};

struct TScanCase {
    const char* name;
    long long size;  // bytes of the image, or beyond one record length (below)
    bool sizeBeyondRecord;
    std::uint8_t fill;
    TWords words;
    std::vector<TPos> plants;
    TPos lo;
    std::optional<TPos> hi;  // nullopt: no upper limit
    std::optional<TPos> expected;
};

const std::vector<TScanCase>& ScanCases()
{
    // One row a line, as a table reads.
    // clang-format off
    static const std::vector<TScanCase> cases = {
        {"match at lo", 200, false, 0xAA, TWords::Distinct, {At(40)}, At(40), At(150), At(40)},
        {"match at hi", 200, false, 0xAA, TWords::Distinct, {At(150)}, At(40), At(150), At(150)},
        {"match just below lo", 200, false, 0xAA, TWords::Distinct, {At(39)}, At(40), At(150), std::nullopt},
        {"match just above hi", 200, false, 0xAA, TWords::Distinct, {At(151)}, At(40), At(150), std::nullopt},
        {"lo equals hi at a match", 200, false, 0xAA, TWords::Distinct, {At(77)}, At(77), At(77), At(77)},
        {"match at 0", 200, false, 0xAA, TWords::Distinct, {At(0)}, At(0), std::nullopt, At(0)},
        {"match ending at the last byte", 200, false, 0xAA, TWords::Distinct, {FromTop(0)}, At(0), std::nullopt,
         FromTop(0)},
        {"hi past the last whole record", 200, false, 0xAA, TWords::Distinct, {FromTop(0)}, At(0), At(199),
         FromTop(0)},
        {"record reaching past the end", 200, false, 0xAA, TWords::Distinct, {FromTop(-1), At(3)}, At(0),
         std::nullopt, At(3)},
        {"top of the first block", 300, false, 0xAA, TWords::Distinct, {FromTop(31), FromTop(5)}, At(0),
         std::nullopt, FromTop(5)},
        {"block boundary 31", 300, false, 0xAA, TWords::Distinct, {FromTop(31), At(5)}, At(0), std::nullopt,
         FromTop(31)},
        {"block boundary 32", 300, false, 0xAA, TWords::Distinct, {FromTop(32), At(5)}, At(0), std::nullopt,
         FromTop(32)},
        {"block boundary 33", 300, false, 0xAA, TWords::Distinct, {FromTop(33), At(5)}, At(0), std::nullopt,
         FromTop(33)},
        {"block boundary 16", 300, false, 0xAA, TWords::Distinct, {FromTop(16)}, At(0), std::nullopt, FromTop(16)},
        {"block boundary 63", 300, false, 0xAA, TWords::Distinct, {FromTop(63), At(5)}, At(0), std::nullopt,
         FromTop(63)},
        {"block boundary 64", 300, false, 0xAA, TWords::Distinct, {FromTop(64), At(5)}, At(0), std::nullopt,
         FromTop(64)},
        {"below the last whole block", 100, false, 0xAA, TWords::Distinct, {At(1)}, At(0), std::nullopt, At(1)},
        {"range smaller than a block", 200, false, 0xAA, TWords::Distinct, {At(40), At(70)}, At(30), At(45),
         At(40)},
        {"lo above hi", 200, false, 0xAA, TWords::Distinct, {At(50), At(80)}, At(60), At(50), std::nullopt},
        {"image of one record", 0, true, 0xAA, TWords::Distinct, {At(0)}, At(0), std::nullopt, At(0)},
        {"image one byte short of a record", -1, true, 0x00, TWords::AllZero, {}, At(0), std::nullopt,
         std::nullopt},
        {"empty image", 0, false, 0x00, TWords::AllZero, {}, At(0), std::nullopt, std::nullopt},
        {"overlapping matches take the highest", 400, false, 0x00, TWords::AllZero, {}, At(0), std::nullopt,
         FromTop(0)},
        {"overlapping matches under hi", 400, false, 0x00, TWords::AllZero, {}, At(10), At(123), At(123)},
        {"first words match everywhere, one record", 4096, false, 0x00, TWords::ZeroButLast, {At(1000)}, At(0),
         std::nullopt, At(1000)},
        {"first words match everywhere, none", 4096, false, 0x00, TWords::ZeroButLast, {}, At(0), std::nullopt,
         std::nullopt},
        {"first and last words match everywhere", 4096, false, 0x00, TWords::ZeroButMiddle, {At(2001)}, At(0),
         std::nullopt, At(2001)},
    };
    // clang-format on
    return cases;
}

TEST_P(RecordScanTest, HandMadeCasesAgreeWithTheReference)
{
    for (const TScanCase& c : ScanCases()) {
        SCOPED_TRACE(c.name);
        const auto size = static_cast<std::size_t>(c.size + (c.sizeBeyondRecord ? layout().length : 0));
        std::vector<std::uint16_t> words;
        switch (c.words) {
        case TWords::Distinct: words = DistinctWords(); break;
        case TWords::ZeroButLast:
            words.assign(layout().count(), 0);
            words.back() = 0x0100;
            break;
        case TWords::ZeroButMiddle:
            words.assign(layout().count(), 0);
            words[layout().count() / 2] = 0x0101;
            break;
        case TWords::AllZero: words.assign(layout().count(), 0); break;
        }
        const long long top = static_cast<long long>(size) - static_cast<long long>(length());
        const auto resolve = [&](TPos pos) {
            const long long value = pos.fromTop ? top - pos.value : pos.value;
            return static_cast<std::size_t>(value);
        };
        std::vector<std::uint8_t> image(size, c.fill);
        for (TPos plant : c.plants) Plant(layout(), image, resolve(plant), words);
        const std::size_t lo = resolve(c.lo);
        const std::size_t hi = c.hi ? resolve(*c.hi) : kNoLimit;

        const auto found = FindBoth(image, lo, hi, words);
        if (c.expected) {
            EXPECT_EQ(found, resolve(*c.expected));
        } else {
            EXPECT_EQ(found, std::nullopt);
        }
    }
}

// The run searches in slices: going down slice by slice must visit the matches in the same
// order as one pass, whatever the slice length.
TEST_P(RecordScanTest, SlicedSearchFindsEveryMatchInBackwardOrder)
{
    std::mt19937_64 random(20240611);
    std::vector<std::uint8_t> image(5000);
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    const auto words = DistinctWords();
    const std::vector<std::size_t> planted = {4978, 4977, 3000, 2990, 64, 0};
    for (std::size_t p : planted) Plant(layout(), image, p, words);

    std::vector<std::size_t> expected;
    const TRecordPattern pattern = TRecordPattern::Exact(layout(), words);
    for (std::size_t p = image.size() - length() + 1; p-- > 0;) {
        if (Matches(pattern, image.data(), p))
            expected.push_back(p);
    }
    ASSERT_FALSE(expected.empty());

    for (std::size_t slice : {1u, 7u, 31u, 32u, 33u, 1000u, 100000u}) {
        SCOPED_TRACE("slice " + std::to_string(slice));
        std::vector<std::size_t> found;
        std::size_t next = image.size() - 1;  // the highest position not yet searched
        for (bool more = true; more;) {
            const std::size_t lo = next >= slice ? next - slice + 1 : 0;
            const auto q = FindLastMatch(pattern, image.data(), image.size(), lo, next, path());
            if (q) {
                found.push_back(*q);
                more = *q > 0;
                next = *q - (more ? 1 : 0);
            } else {
                more = lo > 0;
                next = lo - (more ? 1 : 0);
            }
        }
        EXPECT_EQ(found, expected);
    }
}

// Random images of a few distinct byte values, so that partial and whole matches are common,
// with records planted at random places (some reaching past the end), random ranges, and every
// result compared with the reference.
TEST_P(RecordScanTest, RandomImagesAgreeWithTheReference)
{
    const std::uint64_t seed = 0x5CA11EDULL + static_cast<std::uint64_t>(path()) * 7919 +
                               static_cast<std::uint64_t>(std::get<1>(GetParam()));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

    int matched = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = below(10) == 0 ? 300 + below(4000) : below(301);
        std::vector<std::uint8_t> alphabet(1 + below(3));
        for (auto& byte : alphabet) byte = static_cast<std::uint8_t>(below(4));

        std::vector<std::uint8_t> image(size);
        for (auto& byte : image) byte = alphabet[below(alphabet.size())];
        std::vector<std::uint16_t> words(layout().count());
        for (auto& word : words) {
            word = static_cast<std::uint16_t>(alphabet[below(alphabet.size())] |
                                              alphabet[below(alphabet.size())] << 8);
        }
        for (std::size_t plants = below(4); plants > 0 && size > 0; --plants) {
            Plant(layout(), image, below(size), words);
        }
        const std::size_t lo = below(size + 10);
        const std::size_t hi = below(4) == 0 ? kNoLimit : below(size + 10);
        // Half the rounds leave some fields unknown (at least one stays known).
        std::vector<std::optional<std::uint16_t>> fields(words.begin(), words.end());
        if (below(2) == 0) {
            for (auto& field : fields) {
                if (below(3) == 0)
                    field.reset();
            }
            const std::size_t kept = below(fields.size());
            fields[kept] = words[kept];
        }

        if (FindBoth(image, lo, hi, TRecordPattern(layout(), fields)))
            ++matched;
        if (HasFailure())
            break;
    }
    // The images are made so that the cases with a match are not rare.
    EXPECT_GT(matched, 300);
}

// Large random images with one planted record each: whole blocks dominate, as in a real scan.
TEST_P(RecordScanTest, LargeRandomImagesFindThePlantedRecord)
{
    std::mt19937_64 random(77 + static_cast<std::uint64_t>(path()));
    for (int round = 0; round < 20; ++round) {
        std::vector<std::uint8_t> image(100000 + random() % 100000);
        for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
        const auto words = DistinctWords();
        const std::size_t p = random() % (image.size() - length() + 1);
        Plant(layout(), image, p, words);
        const auto found = FindBoth(image, 0, kNoLimit, words);
        ASSERT_TRUE(found.has_value());
        EXPECT_GE(*found, p);
    }
}

// Which fields a pattern of the mask table leaves unknown.
enum class TMask { FirstUnknown, LastUnknown, AllButOneUnknown, OnlyFirstKnown, NoneUnknown };
// Where the mask table plants its matches: at offset 0, ending at the last byte, or a run of
// records overlapping one another (every second byte over three record lengths).
enum class TPlace { AtZero, AtEnd, Overlapping };

struct TMaskCase {
    const char* name;
    TMask mask;
    TPlace place;
};

// Every mask at every place. Around the matches lie decoys: records that hold every known word
// but one, for each known field in turn, so that a path skipping a field (a middle one, say)
// counts or finds a decoy. The matches' unknown fields hold bytes unlike their pattern words, so
// that a path comparing an unknown field misses them.
TEST_P(RecordScanTest, MaskTableAgreesWithTheReferenceInFindCountAndPositions)
{
    // clang-format off
    static const TMaskCase cases[] = {
        {"first unknown, at 0", TMask::FirstUnknown, TPlace::AtZero},
        {"first unknown, at the end", TMask::FirstUnknown, TPlace::AtEnd},
        {"first unknown, overlapping", TMask::FirstUnknown, TPlace::Overlapping},
        {"last unknown, at 0", TMask::LastUnknown, TPlace::AtZero},
        {"last unknown, at the end", TMask::LastUnknown, TPlace::AtEnd},
        {"last unknown, overlapping", TMask::LastUnknown, TPlace::Overlapping},
        {"all but one unknown, at 0", TMask::AllButOneUnknown, TPlace::AtZero},
        {"all but one unknown, at the end", TMask::AllButOneUnknown, TPlace::AtEnd},
        {"all but one unknown, overlapping", TMask::AllButOneUnknown, TPlace::Overlapping},
        {"only the first known, at 0", TMask::OnlyFirstKnown, TPlace::AtZero},
        {"only the first known, at the end", TMask::OnlyFirstKnown, TPlace::AtEnd},
        {"only the first known, overlapping", TMask::OnlyFirstKnown, TPlace::Overlapping},
        {"none unknown, at 0", TMask::NoneUnknown, TPlace::AtZero},
        {"none unknown, at the end", TMask::NoneUnknown, TPlace::AtEnd},
        {"none unknown, overlapping", TMask::NoneUnknown, TPlace::Overlapping},
    };
    // clang-format on
    const std::size_t n = layout().count();
    std::mt19937_64 random(4242 + static_cast<std::uint64_t>(path()));
    for (const TMaskCase& c : cases) {
        for (std::size_t size : {std::size_t{150}, std::size_t{1000}}) {
            SCOPED_TRACE(std::string(c.name) + ", size " + std::to_string(size));
            // Overlapping records hold one word throughout; apart they hold distinct words.
            std::vector<std::uint16_t> words = DistinctWords();
            if (c.place == TPlace::Overlapping)
                words.assign(n, 0x2B2B);
            std::vector<std::optional<std::uint16_t>> fields(words.begin(), words.end());
            switch (c.mask) {
            case TMask::FirstUnknown: fields.front().reset(); break;
            case TMask::LastUnknown: fields.back().reset(); break;
            case TMask::AllButOneUnknown:
                for (std::size_t i = 0; i < n; ++i) {
                    if (i != n / 2)
                        fields[i].reset();
                }
                break;
            case TMask::OnlyFirstKnown:
                for (std::size_t i = 1; i < n; ++i) fields[i].reset();
                break;
            case TMask::NoneUnknown: break;
            }
            const TRecordPattern pattern(layout(), fields);

            std::vector<std::uint8_t> image(size);
            for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
            // Decoys in the middle third, each a known word short of a match.
            for (std::size_t i = 0; i < n; ++i) {
                if (!fields[i] || pattern.KnownCount() == 1)
                    continue;
                std::vector<std::uint16_t> decoy = words;
                decoy[i] ^= 0x0100;
                Plant(layout(), image, size / 3 + random() % (size / 3 - length()), decoy);
            }
            // The matches, their unknown fields holding other words.
            std::vector<std::uint16_t> planted = words;
            for (std::size_t i = 0; i < n; ++i) {
                if (!fields[i])
                    planted[i] = static_cast<std::uint16_t>(~words[i]);
            }
            std::vector<std::size_t> places;
            switch (c.place) {
            case TPlace::AtZero: places = {0}; break;
            case TPlace::AtEnd: places = {size - length()}; break;
            case TPlace::Overlapping: {
                const std::size_t from = size / 2 + 1;  // an odd offset, off the blocks' alignment
                for (std::size_t at = from; at < from + 3 * length(); ++at) image[at] = 0x2B;
                for (std::size_t at = from; at + length() <= from + 3 * length(); at += 2)
                    places.push_back(at);
                break;
            }
            }
            if (c.place != TPlace::Overlapping) {
                for (std::size_t at : places) Plant(layout(), image, at, planted);
            }

            const std::vector<std::int64_t> all = ReferenceMatches(pattern, image, 0, kNoLimit);
            for (std::size_t at : places) {
                EXPECT_NE(std::find(all.begin(), all.end(), static_cast<std::int64_t>(at)), all.end())
                    << "the reference misses the match at " << at;
            }
            FindBoth(image, 0, kNoLimit, pattern);
            // Ranges whose ends lie on a match: a path that drops the top or the bottom position
            // of its range differs from the reference here.
            for (std::int64_t q : all) {
                const auto at = static_cast<std::size_t>(q);
                FindBoth(image, at, at, pattern);
                FindBoth(image, 0, at, pattern);
                FindBoth(image, at, kNoLimit, pattern);
            }
            if (HasFailure())
                return;
        }
    }
}

// The vector paths walk blocks aligned in memory, not in the image: an image starting anywhere
// in a block must give the reference's matches. Each start offset of a 64-byte block is a row;
// records planted across block boundaries, with every field known and with some unknown.
TEST_P(RecordScanTest, WhereverTheImageStartsInMemoryItsMatchesAgreeWithTheReference)
{
    std::mt19937_64 random(0xA11C4ED);
    std::vector<std::uint8_t> image(900);
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random() % 3);
    const auto words = DistinctWords();
    for (std::size_t p : {0u, 63u, 64u, 127u, 128u, 300u, 511u, 512u, 870u}) Plant(layout(), image, p, words);
    std::vector<std::optional<std::uint16_t>> someUnknown(words.begin(), words.end());
    someUnknown.front().reset();
    const TRecordPattern patterns[] = {TRecordPattern::Exact(layout(), words),
                                       TRecordPattern(layout(), someUnknown)};
    // Room for the image at any offset of a block, the block itself aligned.
    std::vector<std::uint8_t> room(image.size() + 128);
    const auto aligned = (reinterpret_cast<std::uintptr_t>(room.data()) + 63) & ~std::uintptr_t{63};
    for (std::size_t shift = 0; shift < 64; ++shift) {
        auto* at = reinterpret_cast<std::uint8_t*>(aligned + shift);
        std::copy(image.begin(), image.end(), at);
        for (const TRecordPattern& pattern : patterns) {
            SCOPED_TRACE("shift " + std::to_string(shift) + " known " + std::to_string(pattern.KnownMask()));
            for (const auto& [lo, hi] :
                 {std::pair<std::size_t, std::size_t>{0, kNoLimit}, {1, 600}, {64, 128}}) {
                const std::vector<std::int64_t> reference = ReferenceMatches(pattern, image, lo, hi);
                std::vector<std::int64_t> collected;
                CollectMatches(pattern, at, image.size(), lo, hi, 0, collected, path());
                EXPECT_EQ(collected, reference) << "lo " << lo << " hi " << hi;
                EXPECT_EQ(CountMatches(pattern, at, image.size(), lo, hi, path()), reference.size());
                const auto found = FindLastMatch(pattern, at, image.size(), lo, hi, path());
                EXPECT_EQ(found, reference.empty() ? std::nullopt
                                                   : std::optional<std::size_t>(
                                                         static_cast<std::size_t>(reference.front())));
            }
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, RecordScanTest,
                         ::testing::Combine(::testing::Values(TScanPath::Scalar, TScanPath::Sse2,
                                                              TScanPath::Avx2, TScanPath::Avx512),
                                            ::testing::Values(TLayoutKind::National, TLayoutKind::Status)),
                         [](const ::testing::TestParamInfo<TScanParam>& info) {
                             return PathName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == TLayoutKind::National ? "National"
                                                                                      : "Status");
                         });

}  // namespace
}  // namespace arcsaga::test
