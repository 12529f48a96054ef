// Tests of an entry's value (trim, signed decimal, conversion error) and of words and their texts.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>

#include "patch/entry_value.h"

namespace arcsaga::test {
namespace {

// One accepted entry. The parameterised test below takes its text and expected number from here,
// and the search test reuses the type for entries that are not unknown.
struct GoodEntry {
    const char* text;
    int value;
};
// GoogleTest finds this by argument-dependent lookup when it describes a failing row; without it
// the struct would be dumped as raw bytes. The quotes make leading and trailing blanks visible.
void PrintTo(const GoodEntry& c, std::ostream* os)
{
    *os << '"' << c.text << "\" -> " << c.value;
}

class EntryValueGoodTest : public ::testing::TestWithParam<GoodEntry> {};

TEST_P(EntryValueGoodTest, Converts)
{
    EXPECT_EQ(EntryValue(GetParam().text), GetParam().value);
}

// The rows pin the limits of int on both sides. The long row has 23 characters yet is only 123, so
// leading zeros must not count towards overflow, and a limit on the number of digits would break
// it. "-0" gives plain 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryValueGoodTest,
    ::testing::Values(GoodEntry{"5  ", 5},  // a masked field's text: digit then blanks
                      GoodEntry{"  7", 7}, GoodEntry{"\t12\t", 12}, GoodEntry{" \t 42 \t ", 42},
                      GoodEntry{"007", 7}, GoodEntry{"0   ", 0}, GoodEntry{"+3", 3}, GoodEntry{"-4", -4},
                      GoodEntry{"-0", 0}, GoodEntry{"9999", 9999}, GoodEntry{"2147483647", INT_MAX},
                      GoodEntry{"-2147483648", INT_MIN}, GoodEntry{"00000000000000000000123", 123}));

struct BadEntry {
    const char* text;
    const char* message;  // the trimmed text between the quotes
};
// Only the text is printed, in quotes, so that the empty row and the row of blanks can be told
// apart.
void PrintTo(const BadEntry& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class EntryValueBadTest : public ::testing::TestWithParam<BadEntry> {};

TEST_P(EntryValueBadTest, FailsWithTheConversionErrorNamingTheTrimmedText)
{
    // Written as try and catch because the message is checked as well as the type. FAIL() returns
    // from the test body when a value comes back, and an exception of another type is not caught
    // here, so GoogleTest reports it.
    try {
        const int value = EntryValue(GetParam().text);
        FAIL() << "converted to " << value;
    } catch (const EConvertError& error) {
        // Compares the characters; EXPECT_EQ on two const char* would compare addresses.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// Only outer blanks are trimmed: " 1 2 " is reported as '1 2', and blanks alone give the same
// message as an empty entry. 2147483648 and -2147483649 lie one step beyond the limits of int and
// must fail rather than wrap.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryValueBadTest,
    ::testing::Values(BadEntry{"abc", "'abc' is not a valid integer value"},
                      BadEntry{"", "'' is not a valid integer value"},
                      BadEntry{"    ", "'' is not a valid integer value"},
                      BadEntry{" 1 2 ", "'1 2' is not a valid integer value"},
                      BadEntry{"12a", "'12a' is not a valid integer value"},
                      BadEntry{"+", "'+' is not a valid integer value"},
                      BadEntry{"-", "'-' is not a valid integer value"},
                      BadEntry{"--1", "'--1' is not a valid integer value"},
                      BadEntry{"+-1", "'+-1' is not a valid integer value"},
                      BadEntry{"- 1", "'- 1' is not a valid integer value"},
                      BadEntry{"1.5", "'1.5' is not a valid integer value"},
                      BadEntry{"0x10", "'0x10' is not a valid integer value"},
                      BadEntry{"2147483648", "'2147483648' is not a valid integer value"},
                      BadEntry{"-2147483649", "'-2147483649' is not a valid integer value"},
                      BadEntry{"99999999999999999999", "'99999999999999999999' is not a valid integer value"},
                      BadEntry{"１２", "'１２' is not a valid integer value"}));  // full-width digits

// A search field's "?" (or the input method's full-width "？"), blanks around it, is "any value";
// every other text keeps the conversion of an ordinary entry, so "?" mixed with a digit, two of
// them or a half-width form of a different question mark is no unknown and fails to convert.
TEST(SearchEntryValueTest, AQuestionMarkAloneIsUnknownAndEverythingElseConvertsAsBefore)
{
    for (const char* unknown : {"?  ", "  ?", "?", "？", " ？ ", "\t?\t"}) {
        EXPECT_TRUE(IsUnknownEntry(unknown)) << unknown;
        EXPECT_EQ(SearchEntryValue(unknown), std::nullopt) << unknown;
    }
    // The "0   " row keeps a known zero apart from an unknown: the optional must hold 0, and an
    // empty optional would not compare equal to it.
    const GoodEntry known[] = {{"5  ", 5}, {"0   ", 0}, {"1000", 1000}};
    for (const GoodEntry& entry : known) {
        EXPECT_FALSE(IsUnknownEntry(entry.text)) << entry.text;
        EXPECT_EQ(SearchEntryValue(entry.text), entry.value) << entry.text;
    }
    // An empty or blank field is not an unknown either; it throws, so a forgotten field cannot
    // widen a search.
    for (const char* bad : {"??", "?5", "5?", "? ?", "", "   ", "﹖", "¿"}) {
        EXPECT_FALSE(IsUnknownEntry(bad)) << bad;
        EXPECT_THROW(SearchEntryValue(bad), EConvertError) << bad;
    }
}

struct WordCase {
    int value;
    std::uint16_t word;
    const char* text;
};
void PrintTo(const WordCase& c, std::ostream* os)
{
    *os << c.value;
}

class WordOfValueTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordOfValueTest, KeepsTheLow16BitsAndShowsThemUnsigned)
{
    EXPECT_EQ(WordOfValue(GetParam().value), GetParam().word);
    // The text is made from the expected word, not from the result above, so a fault in one
    // conversion does not hide or cause a failure in the other.
    EXPECT_EQ(TextOfWord(GetParam().word), GetParam().text);
}

// 65536 is 0x10000, whose low 16 bits are 0, and 65537 leaves 1. -1 has all bits set and gives
// 65535, while INT_MIN has only its top bit set and gives 0. 32768 must not show as -32768.
INSTANTIATE_TEST_SUITE_P(Edges, WordOfValueTest,
                         ::testing::Values(WordCase{0, 0, "0"}, WordCase{7, 7, "7"},
                                           WordCase{255, 255, "255"}, WordCase{256, 256, "256"},
                                           WordCase{32767, 32767, "32767"}, WordCase{32768, 32768, "32768"},
                                           WordCase{65535, 65535, "65535"}, WordCase{65536, 0, "0"},
                                           WordCase{65537, 1, "1"}, WordCase{-1, 65535, "65535"},
                                           WordCase{INT_MIN, 0, "0"}));

}  // namespace
}  // namespace arcsaga::test
