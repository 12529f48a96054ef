// Tests of the two record layouts: every field's label, offset and range, and the mask, width and
// message that follow from the range.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "patch/record_layout.h"

namespace arcsaga::test {
namespace {

// What the game's records and the program's ranges fix; the masks, widths and messages follow
// from the ranges (see the properties below).
struct ExpectedField {
    const char* label;
    int offset;
    int maximum;
};

const std::vector<ExpectedField> kNationalPower = {
    {"金", 0, 9999},  // gold reaches 9999: four digits
    {"宝玉", 2, 999},
    {"家畜", 4, 999},
    {"劣鬼", 6, 999},
};

const std::vector<ExpectedField> kStatus = {
    {"武力", 0, 100},  {"知力", 2, 100},   {"魅力", 4, 100},  {"外交", 6, 100},
    {"忠誠", 10, 100}, {"兵数", 16, 1000}, {"士気", 20, 100},
};

struct LayoutCase {
    const char* name;
    const TRecordLayout& (*layout)();
    const std::vector<ExpectedField>* expected;
    int length;
};
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RecordLayoutTest, FieldsAreThoseOfTheTableInScreenOrder)
{
    const TRecordLayout& layout = GetParam().layout();
    const std::vector<ExpectedField>& expected = *GetParam().expected;
    ASSERT_EQ(layout.count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("field " + std::to_string(i + 1));
        const TFieldRule& field = layout.fields[i];
        EXPECT_EQ(field.label, expected[i].label);
        EXPECT_EQ(field.offset, expected[i].offset);
        EXPECT_EQ(field.maximum, expected[i].maximum);
    }
    EXPECT_EQ(layout.length, GetParam().length);
}

TEST_P(RecordLayoutTest, RecordEndsWithItsLastWordAndOffsetsAscendEvenly)
{
    const TRecordLayout& layout = GetParam().layout();
    EXPECT_EQ(layout.length, layout.fields.back().offset + 2);
    int previous = -2;
    for (const TFieldRule& field : layout.fields) {
        EXPECT_EQ(field.offset % 2, 0) << field.label;
        EXPECT_GE(field.offset, previous + 2) << field.label << ": fields must not overlap";
        EXPECT_LE(field.offset, 20) << field.label;
        previous = field.offset;
    }
}

// A mask too short to type the largest value (gold's 9999 through three digits could not even
// search for a realm holding 1000 gold), one wider than it, or a message naming another range.
TEST_P(RecordLayoutTest, TheMaskTypesExactlyTheDigitsOfTheRangeAndTheMessageNamesIt)
{
    for (const TFieldRule& field : GetParam().layout().fields) {
        SCOPED_TRACE(field.label);
        const std::string maximum = std::to_string(field.maximum);
        EXPECT_EQ(field.width, static_cast<int>(maximum.size()));
        // One required digit '0' then optional digits '9', the literals kept, blanks for spaces.
        // (Appended, not "0" + string: GCC 12 warns falsely of -Wrestrict there at -O3.)
        std::string mask = "0";
        mask.append(maximum.size() - 1, '9').append(";1; ");
        EXPECT_EQ(field.mask, mask);
        EXPECT_EQ(field.message, "値が無効です。有効値は（0～" + maximum + "）です。");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RecordLayoutTest,
    ::testing::Values(LayoutCase{"NationalPower", &NationalPowerLayout, &kNationalPower, 8},
                      LayoutCase{"Status", &StatusLayout, &kStatus, 22}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(StatusLayoutTest, TheGameOwnWordsAreNotFields)
{
    // The words at 8, 12, 14 and 18 belong to the game: no field may touch them.
    for (const TFieldRule& field : StatusLayout().fields) {
        for (int gameOffset : {8, 12, 14, 18}) EXPECT_NE(field.offset, gameOffset) << field.label;
    }
}

}  // namespace
}  // namespace arcsaga::test
