// Tests of the sample saves: records planted by kind at their fields' offsets and nowhere else,
// the plantings read off the tool's command line, and the tool writing its file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "patch/record_kind.h"
#include "patch/record_match.h"
#include "patch/save_files.h"
#include "patch/validate.h"
#include "tools/sample_save.h"

namespace arcsaga::test {
namespace {

// Values unlike the filler and unlike each other, with a high byte, one per field.
std::vector<int> DistinctValues(const TRecordLayout& layout)
{
    std::vector<int> values;
    for (std::size_t i = 0; i < layout.count(); ++i) values.push_back(0x0101 * static_cast<int>(i + 1));
    return values;
}

class PlantRecordTest : public ::testing::TestWithParam<const TRecordKind*> {};

// A field written at a wrong offset, in the wrong byte order, or a byte written between the fields
// (where the game keeps words of its own) would make a sample that the search finds wrongly.
TEST_P(PlantRecordTest, PutsEachValueAtItsFieldAndNothingElse)
{
    const TRecordLayout& layout = GetParam()->layout;
    const Bytes before = SampleFiller(100);
    Bytes image = before;
    const std::vector<int> values = DistinctValues(layout);

    PlantRecord(image, 33, layout, values);

    const std::vector<std::uint16_t> words = RecordWords(layout, image.data(), 33);
    EXPECT_EQ(std::vector<int>(words.begin(), words.end()), values);
    EXPECT_EQ(image[33 + layout.fields[0].offset], 0x01) << "little-endian";
    std::vector<bool> field(image.size(), false);
    for (const TFieldRule& rule : layout.fields) field[33 + rule.offset] = field[33 + rule.offset + 1] = true;
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (!field[i]) {
            EXPECT_EQ(image[i], before[i]) << "byte " << i;
        }
    }
}

// A record that does not fit, or a value too few or too many, is refused rather than cut short.
TEST_P(PlantRecordTest, RefusesARecordThatDoesNotFitOrValuesThatDoNotMatchItsFields)
{
    const TRecordLayout& layout = GetParam()->layout;
    const auto length = static_cast<std::size_t>(layout.length);
    Bytes image = SampleFiller(50);
    const Bytes before = image;
    std::vector<int> values = DistinctValues(layout);

    EXPECT_NO_THROW(PlantRecord(image, 50 - length, layout, values)) << "the last place it fits";
    image = before;
    EXPECT_THROW(PlantRecord(image, 50 - length + 1, layout, values), std::out_of_range);
    EXPECT_THROW(PlantRecord(image, SIZE_MAX - 1, layout, values), std::out_of_range);
    values.push_back(1);
    EXPECT_THROW(PlantRecord(image, 0, layout, values), std::invalid_argument);
    values.resize(layout.count() - 1);
    EXPECT_THROW(PlantRecord(image, 0, layout, values), std::invalid_argument);
    EXPECT_EQ(image, before) << "nothing planted by a refused record";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantRecordTest, ::testing::Values(&NationalPowerKind(), &StatusKind()),
                         [](const ::testing::TestParamInfo<const TRecordKind*>& info) {
                             return std::string(info.param->key);
                         });

TEST(PlantWordsTest, PutsTheWordsOneAfterAnotherInsideTheImageOnly)
{
    Bytes image(6, 0);
    const std::uint16_t words[] = {0xBEEF, 0x0102};
    PlantWords(image, 1, words);
    EXPECT_EQ(image, (Bytes{0, 0xEF, 0xBE, 0x02, 0x01, 0}));
    EXPECT_THROW(PlantWords(image, 3, words), std::out_of_range);
}

struct ParseCase {
    const char* text;
    const TRecordKind* kind;
    std::size_t pos;
    std::vector<int> values;
};
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.text;
}

class ParsePlantTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePlantTest, ReadsTheKindThePositionAndTheValues)
{
    const TSamplePlant plant = ParsePlant(GetParam().text);
    EXPECT_EQ(plant.kind, GetParam().kind);
    EXPECT_EQ(plant.pos, GetParam().pos);
    EXPECT_EQ(plant.values, GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParsePlantTest,
    ::testing::Values(
        ParseCase{"status@3001=87,64,92,45,78,850,66", &StatusKind(), 3001, {87, 64, 92, 45, 78, 850, 66}},
        ParseCase{"national@0x10=0,65535,0x100,9", &NationalPowerKind(), 16, {0, 65535, 256, 9}},
        ParseCase{"words@7=0xBEEF", nullptr, 7, {0xBEEF}}));

// A slip on the command line must stop the tool, not plant a record somewhere else.
TEST(ParsePlantTest, RefusesWhatIsNotAPlanting)
{
    for (const char* text : {"status@1", "status=1@2", "realm@1=1", "status@x=1", "status@-1=1", "words@1=",
                             "words@1=1,,2", "words@1=65536", "words@1=0x", "words@1=12 ", "@1=2"}) {
        EXPECT_THROW(ParsePlant(text), std::invalid_argument) << text;
    }
}

// The tool itself: the file it writes is the filler with the plantings in turn, later ones over
// earlier ones; a bad planting writes no file and exits 2.
TEST(SampleSaveToolTest, WritesTheFillerWithThePlantingsAndRefusesABadOne)
{
    test::TempFolder folder;
    const std::string save = folder.File("avsave01.dat");
    const std::string command =
        std::string(ARCSAGA_SAMPLE_SAVE) + " " + save +
        " 4096 national@1001=720,340,75,12 words@1003=0x1234 status@3001=1,2,3,4,5,6,7";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    Bytes expected = SampleFiller(4096);
    PlantRecord(expected, 1001, NationalPowerLayout(), std::vector<int>{720, 0x1234, 75, 12});
    PlantRecord(expected, 3001, StatusLayout(), std::vector<int>{1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(test::ReadBytes(save), expected);

    const std::string bad = folder.File("bad.dat");
    const int refused = std::system(
        (std::string(ARCSAGA_SAMPLE_SAVE) + " " + bad + " 100 status@90=1,2,3,4,5,6,7 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(refused));
    EXPECT_EQ(WEXITSTATUS(refused), 2);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"avsave01.dat"});
}

// The values every test and the benchmark search for and change to come from the fields' ranges:
// a value out of its field's range would be refused by the screens before any search, and a
// change to the values found would write nothing. So for every kind, a third one too, both sets
// pass each field's check and differ at every field.
TEST(SampleValuesTest, EveryKindHasValuesInRangeAndOthersUnlikeThemAtEveryField)
{
    for (const TRecordKind& kind : RecordKinds()) {
        SCOPED_TRACE(std::string(kind.key));
        const std::vector<int> found = SampleValues(kind.layout);
        const std::vector<int> other = OtherSampleValues(kind.layout);
        ASSERT_EQ(found.size(), kind.layout.count());
        ASSERT_EQ(other.size(), kind.layout.count());
        for (std::size_t i = 0; i < kind.layout.count(); ++i) {
            const TFieldRule& rule = kind.layout.fields[i];
            EXPECT_TRUE(Validate(rule, std::to_string(found[i])).ok) << rule.label << " " << found[i];
            EXPECT_TRUE(Validate(rule, std::to_string(other[i])).ok) << rule.label << " " << other[i];
            EXPECT_NE(found[i], other[i]) << rule.label;
        }
    }
}

}  // namespace
}  // namespace arcsaga::test
