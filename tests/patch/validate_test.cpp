// Tests of the exit-time range check at and beyond every field's maximum, and of the run's re-check.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "patch/entry_value.h"
#include "patch/record_kind.h"
#include "patch/record_layout.h"
#include "patch/validate.h"

namespace arcsaga::test {
namespace {

// Each row is run through both Validate and CheckedValue, so one expected outcome covers the check
// that reports by its result and the one that throws.
struct ValidateCase {
    const char* layout;
    std::size_t field;  // index into the layout
    const char* entry;
    bool ok;
    const char* message;  // shown when not ok
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValidateCase; otherwise a failing row is printed as raw bytes.
void PrintTo(const ValidateCase& c, std::ostream* os)
{
    *os << c.layout << " field " << c.field << " \"" << c.entry << '"';
}

// The expected texts are spelled out here instead of being read from the rule, so a field that
// pairs its limit with another limit's message fails.
const char* const k100 = "値が無効です。有効値は（0～100）です。";
const char* const k999 = "値が無効です。有効値は（0～999）です。";
const char* const k1000 = "値が無効です。有効値は（0～1000）です。";
const char* const k9999 = "値が無効です。有効値は（0～9999）です。";

// The caller keeps a reference to a field of the returned layout, so the record kind found here
// must outlive the call.
const TRecordLayout& LayoutNamed(const std::string& key)
{
    const TRecordKind* kind = FindRecordKind(key);
    // A misspelt layout name in a row thus fails that test with the name in the message, instead
    // of dereferencing null.
    if (kind == nullptr)
        throw std::invalid_argument("no record kind \"" + key + "\"");
    return kind->layout;
}

class ValidateTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateTest, AcceptsZeroToMaximumOnly)
{
    const ValidateCase& c = GetParam();
    // at() throws on an index past the layout's end, so a wrong row fails instead of reading out
    // of bounds.
    const TFieldRule& rule = LayoutNamed(c.layout).fields.at(c.field);
    const TValidation result = Validate(rule, c.entry);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.message, c.ok ? "" : c.message);
    if (c.ok) {
        EXPECT_EQ(CheckedValue(rule, c.entry), EntryValue(c.entry));
    } else {
        // Written out instead of using EXPECT_THROW because the exception's text is compared too;
        // an exception of another type escapes and fails the test.
        try {
            CheckedValue(rule, c.entry);
            FAIL() << "the run's re-check let " << c.entry << " through";
        } catch (const ERangeError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Rows sit on both sides of a limit: national field 0 takes 9999 and refuses 10000. Cut to 16
// bits, 65536 would become 0 and pass a 0 to 100 check, so the range must be tested on the wider
// value.
INSTANTIATE_TEST_SUITE_P(
    Edges, ValidateTest,
    ::testing::Values(
        ValidateCase{"national", 0, "0  ", true, ""}, ValidateCase{"national", 0, "999", true, ""},
        ValidateCase{"national", 0, "1000", true, ""}, ValidateCase{"national", 0, "9999", true, ""},
        ValidateCase{"national", 0, "10000", false, k9999}, ValidateCase{"national", 0, "-1", false, k9999},
        ValidateCase{"national", 1, "999", true, ""}, ValidateCase{"national", 1, "1000", false, k999},
        ValidateCase{"national", 2, "999", true, ""}, ValidateCase{"national", 2, "1000", false, k999},
        ValidateCase{"national", 3, "999", true, ""}, ValidateCase{"national", 3, "1000", false, k999},
        ValidateCase{"national", 3, "-1", false, k999}, ValidateCase{"status", 0, "100", true, ""},
        ValidateCase{"status", 0, "101", false, k100}, ValidateCase{"status", 1, "101", false, k100},
        ValidateCase{"status", 2, "101", false, k100}, ValidateCase{"status", 3, "101", false, k100},
        ValidateCase{"status", 4, "100", true, ""}, ValidateCase{"status", 4, "101", false, k100},
        ValidateCase{"status", 5, "100", true, ""}, ValidateCase{"status", 5, "1000", true, ""},
        ValidateCase{"status", 5, "1001", false, k1000}, ValidateCase{"status", 5, "-1", false, k1000},
        ValidateCase{"status", 6, "0", true, ""}, ValidateCase{"status", 6, "101", false, k100},
        // A value whose low 16 bits would be in range is still refused.
        ValidateCase{"status", 0, "65536", false, k100}, ValidateCase{"status", 0, "-65536", false, k100}));

// Blanks are not read as zero, and unreadable text raises an exception instead of giving a result
// with ok false.
TEST(ValidateConversionTest, AnEntryThatIsNoIntegerRaisesTheConversionError)
{
    const TFieldRule& rule = StatusLayout().fields[0];
    EXPECT_THROW(Validate(rule, "   "), EConvertError);
    EXPECT_THROW(CheckedValue(rule, "1a"), EConvertError);
}

// On a search screen "?" passes every field's check; a number keeps its range check there, and
// the edit dialogs' check still refuses "?" as no integer.
TEST(ValidateSearchEntryTest, UnknownPassesAndNumbersKeepTheirRange)
{
    for (const TFieldRule& rule : StatusLayout().fields) {
        SCOPED_TRACE(rule.label);
        EXPECT_TRUE(ValidateSearchEntry(rule, "?  ").ok);
        EXPECT_TRUE(ValidateSearchEntry(rule, "？").ok);
        EXPECT_TRUE(ValidateSearchEntry(rule, std::to_string(rule.maximum)).ok);
        // The first refused number is derived from each rule, so a maximum of 100 is tested with
        // 101.
        const TValidation over = ValidateSearchEntry(rule, std::to_string(rule.maximum + 1));
        EXPECT_FALSE(over.ok);
        EXPECT_EQ(over.message, rule.message);
        // The question mark counts only when it stands alone; next to a digit the entry goes to
        // number conversion and fails there.
        EXPECT_THROW(ValidateSearchEntry(rule, "5?"), EConvertError);
        EXPECT_THROW(Validate(rule, "?  "), EConvertError);
    }
}

}  // namespace
}  // namespace arcsaga::test
