// Tests of the two record layouts: every field's label, offset, range, mask, width and message.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "patch/record_layout.h"

namespace arcsaga {
namespace {

struct ExpectedField {
    const char* label;
    int offset;
    int maximum;
    const char* mask;
    int width;
    const char* message;
};

const char* const k100 = "値が無効です。有効値は（0～100）です。";
const char* const k999 = "値が無効です。有効値は（0～999）です。";

const std::vector<ExpectedField> kNationalPower = {
    // Gold is entered through four digits: its range 0..9999 must be typable.
    {"金", 0, 9999, "0999;1; ", 4, "値が無効です。有効値は（0～9999）です。"},
    {"宝玉", 2, 999, "099;1; ", 3, k999},
    {"家畜", 4, 999, "099;1; ", 3, k999},
    {"劣鬼", 6, 999, "099;1; ", 3, k999},
};

const std::vector<ExpectedField> kStatus = {
    {"武力", 0, 100, "099;1; ", 3, k100},
    {"知力", 2, 100, "099;1; ", 3, k100},
    {"魅力", 4, 100, "099;1; ", 3, k100},
    {"外交", 6, 100, "099;1; ", 3, k100},
    {"忠誠", 10, 100, "099;1; ", 3, k100},
    {"兵数", 16, 1000, "0999;1; ", 4, "値が無効です。有効値は（0～1000）です。"},
    {"士気", 20, 100, "099;1; ", 3, k100},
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
        EXPECT_EQ(field.mask, expected[i].mask);
        EXPECT_EQ(field.width, expected[i].width);
        EXPECT_EQ(field.message, expected[i].message);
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

TEST_P(RecordLayoutTest, EveryValidValueCanBeTypedThroughTheMask)
{
    for (const TFieldRule& field : GetParam().layout().fields) {
        SCOPED_TRACE(field.label);
        // The mask is one required digit '0' then optional digits '9', then ";1; ".
        const std::string digits = field.mask.substr(0, field.mask.find(';'));
        EXPECT_EQ(static_cast<int>(digits.size()), field.width);
        std::string expected = "0";  // appended, not "0" + string: GCC 12 warns falsely (-Wrestrict) at -O3
        expected.append(static_cast<std::size_t>(field.width - 1), '9');
        EXPECT_EQ(digits, expected);
        EXPECT_EQ(field.mask.substr(digits.size()), ";1; ");
        int largestTypable = 1;
        for (int i = 0; i < field.width; ++i) largestTypable *= 10;
        EXPECT_GE(largestTypable - 1, field.maximum);
        // The message names the same range the check uses.
        EXPECT_NE(field.message.find("（0～" + std::to_string(field.maximum) + "）"), std::string::npos);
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
}  // namespace arcsaga
