// The start of a search that knows no value: the places where two saves differ and a record
// could lie within its ranges in both, against a plain reference that looks at every place;
// across the bounds of the pieces read, at the end of the shorter save, and stopped when told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "patch/difference_scan.h"
#include "patch/field_condition.h"
#include "patch/record_kind.h"
#include "patch/record_match.h"
#include "savefile/run_failure.h"
#include "savefile/file_stream.h"
#include "save_files.h"

namespace arcsaga::test {
namespace {

// Every place of the common length, nearest the end first, looked at one by one.
std::vector<std::int64_t> Reference(const TRecordLayout& layout, const Bytes& a, const Bytes& b)
{
    std::vector<std::int64_t> places;
    const std::size_t common = std::min(a.size(), b.size());
    const auto length = static_cast<std::size_t>(layout.length);
    for (std::size_t p = 0; p + length <= common; ++p) {
        bool inRange = true, differs = false;
        for (const TFieldRule& rule : layout.fields) {
            const std::uint16_t wa = ReadWord(a.data(), p + static_cast<std::size_t>(rule.offset));
            const std::uint16_t wb = ReadWord(b.data(), p + static_cast<std::size_t>(rule.offset));
            inRange = inRange && wa <= rule.maximum && wb <= rule.maximum;
            differs = differs || wa != wb;
        }
        if (inRange && differs)
            places.push_back(static_cast<std::int64_t>(p));
    }
    std::reverse(places.begin(), places.end());
    return places;
}

class DifferenceScanTest : public ::testing::Test {
protected:
    // The saves written as a.dat and b.dat, searched with firstSize taken as a.dat's size
    // (its real size when negative); the result of FindDifferencePlaces.
    bool FindIn(const Bytes& a, const Bytes& b, TDifferencePlaces& places,
                const TDifferenceProgress& progress = {}, std::int64_t firstSize = -1)
    {
        WriteBytes(folder_.File("a.dat"), a);
        WriteBytes(folder_.File("b.dat"), b);
        const TFileStream file(folder_.File("a.dat"), TFileStream::Mode::OpenReadOnly);
        const TSliceReader reader(file);
        const TReadOnlyFile other(folder_.File("b.dat"));
        return FindDifferencePlaces(*layout_, reader,
                                    firstSize < 0 ? static_cast<std::int64_t>(a.size()) : firstSize, other,
                                    places, progress);
    }
    TDifferencePlaces Find(const TRecordLayout& layout, const Bytes& a, const Bytes& b)
    {
        layout_ = &layout;
        TDifferencePlaces places;
        EXPECT_TRUE(FindIn(a, b, places));
        return places;
    }
    const TRecordLayout* layout_ = &StatusLayout();
    TempFolder folder_;
};

// A save of small values (many places could hold a record in range) and a few changed bytes:
// a field at the first, the last and the troops' offset, a word between the fields, a byte
// across the bound of two pieces read, one at the last byte of the shorter save; the other
// save shorter, or longer, than the one searched; both kinds. Each place found holds both
// saves' records.
TEST_F(DifferenceScanTest, FindsWhatThePlainReferenceFinds)
{
    const std::size_t size = (4 << 20) + 4096;
    Bytes a(size);
    for (std::size_t i = 0; i < size; ++i) a[i] = static_cast<std::uint8_t>(i % 4 == 0 ? 5 : 0);
    for (const TRecordKind& kind : RecordKinds()) {
        SCOPED_TRACE(kind.key);
        Bytes b = a;
        for (std::size_t at : {std::size_t{1000}, std::size_t{2020}, std::size_t{3016}, std::size_t{5008},
                               std::size_t{4 << 20} - 1, std::size_t{4 << 20}, size - 2000 - 1})
            b[at] ^= 0x03;
        b.resize(size - 2000);
        const Bytes longer = [&] {
            Bytes l = b;
            l.resize(size + 100, 0x02);  // longer than the save searched: past its end no place
            return l;
        }();
        for (const Bytes* other : {static_cast<const Bytes*>(&b), &longer}) {
            const TDifferencePlaces places = Find(kind.layout, a, *other);
            const std::vector<std::int64_t> expected = Reference(kind.layout, a, *other);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(places.positions, expected);
            const auto length = static_cast<std::size_t>(kind.layout.length);
            ASSERT_EQ(places.records.size(), expected.size() * length);
            ASSERT_EQ(places.otherRecords.size(), expected.size() * length);
            for (std::size_t k = 0; k < expected.size(); ++k) {
                const auto p = static_cast<std::size_t>(expected[k]);
                EXPECT_TRUE(
                    std::equal(a.begin() + p, a.begin() + p + length, places.records.begin() + k * length));
                EXPECT_TRUE(std::equal(other->begin() + p, other->begin() + p + length,
                                       places.otherRecords.begin() + k * length));
            }
        }
    }
}

// Identical saves, saves that differ only where no record is in range, and saves that differ
// only in the words between a general's fields: nothing found.
TEST_F(DifferenceScanTest, NothingWhereNoFieldInRangeDiffers)
{
    const Bytes filler = Filler(8192);  // words of 0xE1.. bytes: beyond every range
    const Bytes general = Planted(filler, {"status@3000=70,60,50,40,90,500,80"});
    Bytes otherWords = general;
    for (std::size_t offset : {8, 12, 14, 18}) otherWords[3000 + offset] ^= 0x01;
    Bytes far = filler;
    far[5000] ^= 0x01;
    struct Row {
        const char* name;
        const Bytes& a;
        const Bytes& b;
    };
    for (const Row& row : {Row{"identical", general, general}, Row{"out of range", filler, far},
                           Row{"other words only", general, otherWords}}) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Find(StatusLayout(), row.a, row.b).positions.empty());
    }
    Bytes troops = general;
    WriteWord(troops.data(), 3000 + 16, 450);
    EXPECT_EQ(Find(StatusLayout(), general, troops).positions, std::vector<std::int64_t>{3000});
}

// Stopped between pieces: false, and no poll after the stop; a first save shorter than it was
// measured is a read failure.
TEST_F(DifferenceScanTest, StopsWhenToldAndAShortenedSaveFails)
{
    const Bytes a(12 << 20, 0);
    TDifferencePlaces places;
    int polls = 0;
    int last = 0;
    EXPECT_FALSE(FindIn(a, a, places, [&](int percent) {
        EXPECT_GE(percent, last) << "the share read only grows";
        EXPECT_LE(percent, 100);
        last = percent;
        return ++polls < 2;
    }));
    EXPECT_EQ(polls, 2);
    // Asked while the reads have not come back too; read whole, the last share told is all.
    EXPECT_TRUE(FindIn(a, a, places, [&](int percent) {
        last = percent;
        return true;
    }));
    EXPECT_EQ(last, 100);
    Bytes longer = a;
    longer.resize(a.size() + 200);
    EXPECT_THROW(FindIn(a, longer, places, {}, static_cast<std::int64_t>(a.size()) + 100), ERunFailure);
}

}  // namespace
}  // namespace arcsaga::test
