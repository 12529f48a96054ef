// Narrowing candidates over a series of saves: each condition on each kind of record at its
// first field, its last and the troop field, against a plain reference; rounds over three saves,
// taken back; which save is the earlier moment; records a save does not hold; values out of range.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "patch/narrowing.h"
#include "patch/record_kind.h"
#include "patch/record_match.h"
#include "patch/scan_candidates.h"
#include "save_files.h"

namespace arcsaga::test {
namespace {

// What a condition keeps, written out plainly from the values the screens show.
bool Reference(TConditionKind kind, int n, long earlier, long later)
{
    if (kind == TConditionKind::Any)
        return true;
    if (kind == TConditionKind::Same)
        return earlier == later;
    if (kind == TConditionKind::Differs)
        return earlier != later;
    if (kind == TConditionKind::Increased)
        return later > earlier;
    if (kind == TConditionKind::Decreased)
        return later < earlier;
    if (kind == TConditionKind::Plus)
        return later == earlier + n;
    if (kind == TConditionKind::Minus)
        return later == earlier - n;
    return later == n;  // Equals
}

// Pairs of (earlier, later) values of the field under test, the 16-bit edges among them.
const std::pair<int, int> kPairs[] = {
    {0, 0},     {5, 5},     {5, 6},     {6, 5},         {5, 12},        {12, 5},     {255, 256},
    {256, 255}, {0, 65535}, {65535, 0}, {32767, 32768}, {1000, 993},    {993, 1000}, {7, 0},
    {0, 7},     {256, 256}, {100, 107}, {107, 100},     {65535, 65535}, {249, 256},
};

const TFieldCondition kConditions[] = {
    {TConditionKind::Any, 0},       {TConditionKind::Same, 0},      {TConditionKind::Differs, 0},
    {TConditionKind::Increased, 0}, {TConditionKind::Decreased, 0}, {TConditionKind::Plus, 7},
    {TConditionKind::Minus, 7},     {TConditionKind::Equals, 256},  {TConditionKind::Equals, 0},
    {TConditionKind::Plus, 0},
};

class NarrowingTest : public ::testing::Test {
protected:
    // A save of the records at 100, 200, ... (one a candidate, list order nearest the end first).
    static std::int64_t PositionOf(std::size_t i, std::size_t count)
    {
        return static_cast<std::int64_t>(100 * (count - i));
    }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = folder_.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    // The candidates of a scan of image: its records at the positions, kept as the scan keeps them.
    static std::unique_ptr<TScanCandidates> CandidatesOf(const TRecordLayout& layout, const Bytes& image,
                                                         std::size_t count)
    {
        std::vector<std::int64_t> positions;
        Bytes records;
        for (std::size_t i = 0; i < count; ++i) {
            positions.push_back(PositionOf(i, count));
            const auto at = image.begin() + positions.back();
            records.insert(records.end(), at, at + layout.length);
        }
        return std::make_unique<TScanCandidates>(layout, positions, records);
    }
    static std::unique_ptr<const TSaveComparison> Read(const TNarrowing& narrowing, const std::string& path)
    {
        return std::make_unique<const TSaveComparison>(narrowing.candidates(),
                                                       static_cast<std::size_t>(narrowing.layout().length),
                                                       path, TSaveComparison::TProgress{}, narrowing.Left());
    }
    TempFolder folder_;
};

// Every condition × both kinds × the first field, the last and the troop field, with the saves
// either way round: the candidate kept is exactly the one the reference keeps. The fields beside
// the one under test change between the saves (their condition is Any), so that a condition
// read at the wrong offset fails.
TEST_F(NarrowingTest, EachConditionOnEachFieldKeepsWhatThePlainReferenceKeeps)
{
    struct Field {
        const TRecordKind& kind;
        std::size_t field;
    };
    const Field fields[] = {
        {NationalPowerKind(), 0}, {NationalPowerKind(), 3}, {StatusKind(), 0},
        {StatusKind(), 5},        {StatusKind(), 6},
    };
    const std::size_t count = std::size(kPairs);
    for (const Field& under : fields) {
        const TRecordLayout& layout = under.kind.layout;
        SCOPED_TRACE(layout.fields[under.field].label);
        Bytes earlier = Filler(100 * (count + 1) + 64);
        Bytes later = earlier;
        for (std::size_t i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(PositionOf(i, count));
            for (std::size_t f = 0; f < layout.count(); ++f) {
                const auto offset = at + static_cast<std::size_t>(layout.fields[f].offset);
                WriteWord(earlier.data(), offset,
                          static_cast<std::uint16_t>(f == under.field ? kPairs[i].first : 30 + i));
                WriteWord(later.data(), offset,
                          static_cast<std::uint16_t>(f == under.field ? kPairs[i].second : 40 + f));
            }
        }
        for (const bool searchedIsLater : {true, false}) {
            SCOPED_TRACE(searchedIsLater ? "the other save is the earlier" : "the other save is the later");
            const Bytes& searched = searchedIsLater ? later : earlier;
            const std::string other = Write("other.dat", searchedIsLater ? earlier : later);
            const auto candidates = CandidatesOf(layout, searched, count);
            TNarrowing narrowing(*candidates, layout);
            narrowing.AddRound(Read(narrowing, other), searchedIsLater);
            for (const TFieldCondition& condition : kConditions) {
                SCOPED_TRACE(ConditionText(condition));
                TRoundConditions conditions;
                conditions.fields.resize(layout.count());
                conditions.fields[under.field] = condition;
                narrowing.SetConditions(conditions);
                std::vector<std::size_t> expected;
                for (std::size_t i = 0; i < count; ++i) {
                    if (Reference(condition.kind, condition.n, kPairs[i].first, kPairs[i].second))
                        expected.push_back(i);
                }
                std::vector<std::size_t> kept;
                for (std::size_t i = 0; i < count; ++i) {
                    if (narrowing.IsLeft(i))
                        kept.push_back(i);
                }
                EXPECT_EQ(kept, expected);
                EXPECT_EQ(narrowing.LeftCount(), expected.size());
            }
        }
    }
}

// The words beside the fields (「同じ」 or 「違う」 on all of them together) and 「違う候補だけ」
// (some word of the record differs), on status records that differ in one word each: a field,
// each other word, none.
TEST_F(NarrowingTest, OtherWordsAndAnyDifferenceKeepWhatThePlainReferenceKeeps)
{
    const TRecordLayout& layout = StatusLayout();
    const std::vector<int> changedOffset = {-1, 0, 8, 12, 14, 16, 18, 20};  // -1: the same record
    const std::size_t count = changedOffset.size();
    Bytes searched = Filler(100 * (count + 1) + 64);
    Bytes other = searched;
    for (std::size_t i = 0; i < count; ++i) {
        if (changedOffset[i] >= 0)
            other[static_cast<std::size_t>(PositionOf(i, count) + changedOffset[i] + 1)] ^= 0x40;
    }
    const auto candidates = CandidatesOf(layout, searched, count);
    TNarrowing narrowing(*candidates, layout);
    narrowing.AddRound(Read(narrowing, Write("other.dat", other)), true);
    const auto otherWord = [](int offset) {
        return offset == 8 || offset == 12 || offset == 14 || offset == 18;
    };
    struct Row {
        const char* name;
        TRoundConditions conditions;
        bool (*keeps)(int changed, bool otherWordChanged);
    };
    const Row rows[] = {
        {"other words the same", {{}, TConditionKind::Same, false}, [](int, bool o) { return !o; }},
        {"other words differ", {{}, TConditionKind::Differs, false}, [](int, bool o) { return o; }},
        {"any word differs", {{}, TConditionKind::Any, true}, [](int c, bool) { return c >= 0; }},
        {"a field differs, the other words the same",
         {{}, TConditionKind::Same, true},
         [](int c, bool o) { return c >= 0 && !o; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        narrowing.SetConditions(row.conditions);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(narrowing.IsLeft(i), row.keeps(changedOffset[i], otherWord(changedOffset[i])))
                << "changed at " << changedOffset[i];
    }
}

// Three saves of forty generals alike but for two: the target's troops fell from the first
// save to the searched one and rose in the third, another's fell and stayed. Round one (the
// first save earlier, troops 減った, the rest 同じ) keeps both; round two (the third save,
// compared with the first, later, troops 増えた) keeps the target alone; the third save as the
// earlier moment turns the order round. Taking the rounds back leaves the two, then all forty.
TEST_F(NarrowingTest, RoundsOverThreeSavesKeepTheTargetAndTakeBackRestores)
{
    const TRecordLayout& layout = StatusLayout();
    const std::size_t count = 40;
    const std::size_t target = 17, alsoFell = 30;
    const auto generals = [&](const std::vector<std::pair<std::size_t, int>>& troops) {
        Bytes bytes = Filler(100 * (count + 1) + 64);
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<int> values = {70, 60, 50, 40, 90, 500, 80};
            for (const auto& [general, value] : troops) {
                if (general == i)
                    values[5] = value;
            }
            bytes = Planted(std::move(bytes),
                            {{StatusKind(), static_cast<std::size_t>(PositionOf(i, count)), values}});
        }
        return bytes;
    };
    const std::string first = Write("avsave01.dat", generals({{target, 800}, {alsoFell, 700}}));
    const Bytes searched = generals({{target, 600}, {alsoFell, 650}});
    const std::string third = Write("avsave03.dat", generals({{target, 900}, {alsoFell, 650}}));
    const auto candidates = CandidatesOf(layout, searched, count);
    TNarrowing narrowing(*candidates, layout);
    EXPECT_EQ(narrowing.Left(), nullptr) << "every candidate before any round";
    EXPECT_EQ(narrowing.ReferencePath(), std::string()) << "the first round compares with the save searched";

    narrowing.AddRound(Read(narrowing, first), true);
    EXPECT_EQ(narrowing.LeftCount(), count) << "a round's conditions start as 問わない";
    TRoundConditions fell;
    fell.fields.assign(layout.count(), {TConditionKind::Same, 0});
    fell.fields[5] = {TConditionKind::Decreased, 0};
    narrowing.SetConditions(fell);
    ASSERT_NE(narrowing.Left(), nullptr);
    EXPECT_EQ(*narrowing.Left(), (std::vector<std::size_t>{target, alsoFell}));
    EXPECT_EQ(narrowing.ReferencePath(), first);

    auto secondRead = Read(narrowing, third);
    EXPECT_EQ(secondRead->Count(), 2u) << "the third save is read at the two left only";
    narrowing.AddRound(std::move(secondRead), false);
    TRoundConditions rose;
    rose.fields.resize(layout.count());
    rose.fields[5] = {TConditionKind::Increased, 0};
    narrowing.SetConditions(rose);
    EXPECT_EQ(*narrowing.Left(), std::vector<std::size_t>{target});
    EXPECT_EQ(narrowing.Round(1).inputCount, 2u);
    // The third save as the earlier moment: the troops fell from it to the first.
    narrowing.SetSavedEarlier(true);
    EXPECT_EQ(*narrowing.Left(), std::vector<std::size_t>{alsoFell}) << "900 → 800 fell, 650 → 700 rose";
    rose.fields[5] = {TConditionKind::Minus, 100};
    narrowing.SetConditions(rose);
    EXPECT_EQ(*narrowing.Left(), std::vector<std::size_t>{target});

    narrowing.TakeBack();
    EXPECT_EQ(*narrowing.Left(), (std::vector<std::size_t>{target, alsoFell}));
    narrowing.TakeBack();
    EXPECT_EQ(narrowing.Left(), nullptr);
    EXPECT_EQ(narrowing.RoundCount(), 0u);
}

// A save that ends before some records: those meet only conditions of 問わない; a save read at
// other candidates than those left is refused; values beyond a field's range hide a candidate
// in the save searched and in a save of a round alike.
TEST_F(NarrowingTest, MissingRecordsMismatchedReadsAndRanges)
{
    const TRecordLayout& layout = NationalPowerLayout();
    const std::size_t count = 4;
    Bytes searched = Filler(100 * (count + 1) + 64);
    for (std::size_t i = 0; i < count; ++i)
        searched = Planted(
            std::move(searched),
            {{NationalPowerKind(), static_cast<std::size_t>(PositionOf(i, count)), {10, 20, 30, 40}}});
    WriteWord(searched.data(), static_cast<std::size_t>(PositionOf(1, count)) + 2, 1000);  // 宝玉 1000 > 999
    Bytes other = searched;
    WriteWord(other.data(), static_cast<std::size_t>(PositionOf(2, count)), 10000);  // 金 10000 > 9999
    other.resize(static_cast<std::size_t>(PositionOf(0, count)) + 7);                // the first record cut
    const auto candidates = CandidatesOf(layout, searched, count);
    TNarrowing narrowing(*candidates, layout);
    EXPECT_TRUE(narrowing.InRange(0));
    EXPECT_FALSE(narrowing.InRange(1)) << "宝玉 1000 in the save searched";
    EXPECT_TRUE(narrowing.InRange(2)) << "before its round";

    narrowing.AddRound(Read(narrowing, Write("other.dat", other)), true);
    EXPECT_FALSE(narrowing.InRange(2)) << "金 10000 in the save of the round";
    EXPECT_TRUE(narrowing.InRange(0)) << "a record the round's save does not hold is no value";
    EXPECT_EQ(narrowing.RecordIn(0, 0), nullptr);
    TRoundConditions anyDiffers;
    anyDiffers.anyDiffers = true;
    narrowing.SetConditions(anyDiffers);
    EXPECT_EQ(*narrowing.Left(), (std::vector<std::size_t>{0, 2})) << "the cut record differs";
    TRoundConditions same;
    same.fields.resize(layout.count());
    same.fields[1] = {TConditionKind::Same, 0};
    narrowing.SetConditions(same);
    EXPECT_EQ(*narrowing.Left(), (std::vector<std::size_t>{1, 2, 3})) << "the cut record meets no 同じ";

    const std::vector<std::size_t> others = {0, 3};
    EXPECT_THROW(
        narrowing.AddRound(std::make_unique<const TSaveComparison>(*candidates, 8, folder_.File("other.dat"),
                                                                   TSaveComparison::TProgress{}, &others),
                           true),
        std::invalid_argument);
    EXPECT_EQ(narrowing.RoundCount(), 1u);
}

}  // namespace
}  // namespace arcsaga::test
