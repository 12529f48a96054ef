// Tests of a run with unknown fields, of the candidate list its edit dialog gets, and of answers
// given for another candidate than the one offered.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "patch/record_match.h"
#include "run_fixture.h"

namespace arcsaga::test {
namespace {

class CandidatesTest : public RunFixture {};

// Two fields unknown: the planted record is found by the other five, the edit dialog shows what
// the record really holds in all seven, and the change writes every field.
TEST_F(CandidatesTest, UnknownFieldsFindTheRecordAndTheDialogShowsItsRealWords)
{
    std::vector<int> decoy = kStatusValues;
    decoy[3] = 81;  // a known field differs: no match
    const Bytes bytes = Image(2000, {{StatusKind(), 901, kStatusValues}, {StatusKind(), 1500, decoy}});
    const std::vector<std::optional<int>> values = {50, std::nullopt, 70, 80, 90, std::nullopt, 95};
    ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
    WriteBytes(save, bytes);
    TSearchRun run(ui);

    EXPECT_EQ(run.Run(StatusKind(), save, values), TSearchOutcome::soChanged) << run.LastFailure().reason;

    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].position, 901);
    const std::vector<std::uint16_t> real(kStatusValues.begin(), kStatusValues.end());
    EXPECT_EQ(ui.promptedWords[0], real) << "the unknown fields show the record's own words";
    EXPECT_EQ(ReadBytes(save), Planted(bytes, {{StatusKind(), 901, kNewStatusValues}}));
    EXPECT_EQ(run.Report().position, 901);
    EXPECT_EQ(run.Report().matchCount, 1u);
}

TEST_F(CandidatesTest, ASearchWithNoKnownFieldOrTheWrongCountIsRefusedBeforeAnything)
{
    WriteBytes(save, Filler(64));
    TSearchRun run(ui);
    const std::vector<std::optional<int>> none(4);
    EXPECT_THROW(run.Run(NationalPowerKind(), save, none), std::invalid_argument);
    EXPECT_THROW(run.Run(NationalPowerKind(), save, std::vector<std::optional<int>>(7, 1)),
                 std::invalid_argument);
    EXPECT_TRUE(ui.calls.empty());
}

// Every prompt carries the whole list, nearest the end first, and the list reads each record's
// bytes, the words between the fields included.
TEST_F(CandidatesTest, EveryPromptCarriesTheListOfAllMatches)
{
    const Bytes bytes = Image(400, {{StatusKind(), 17, kStatusValues},
                                    {StatusKind(), 120, kStatusValues},
                                    {StatusKind(), 251, kStatusValues}});
    std::vector<Bytes> records;
    ui.onMatch = [&](const TMatchPrompt& match) {
        ASSERT_NE(match.candidates, nullptr);
        EXPECT_EQ(match.candidates->PositionAt(match.index), match.position);
        records.clear();
        for (std::size_t i = 0; i < match.candidates->Count(); ++i) {
            const std::span<const std::uint8_t> record = match.candidates->Record(i);
            records.emplace_back(record.begin(), record.end());
        }
        EXPECT_THROW(match.candidates->PositionAt(match.candidates->Count()), std::out_of_range);
        EXPECT_THROW(match.candidates->Record(match.candidates->Count()), std::out_of_range);
    };

    EXPECT_EQ(RunOn(StatusKind(), bytes, kStatusValues), TSearchOutcome::soNotFound) << failure.reason;

    const std::vector<std::int64_t> all = {251, 120, 17};
    EXPECT_EQ(ui.candidatesAtPrompt, (std::vector<std::vector<std::int64_t>>(3, all)));
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto at = static_cast<std::size_t>(all[i]);
        EXPECT_EQ(records[i], Bytes(bytes.begin() + at, bytes.begin() + at + 22)) << "candidate " << i;
    }
}

struct ChosenCase {
    const char* name;
    std::vector<TPromptResult> answers;
    TSearchOutcome outcome;
    std::vector<std::int64_t> offered;   // the position of each edit dialog, in turn
    std::optional<std::size_t> changed;  // the position written, if any
    TFailureKind failure = TFailureKind::None;
};

// The answer names the candidate the dialog showed when it was answered (chosen in the list):
// the run changes that one, or after a skip goes on below it as if the ones between had been
// skipped; an index outside the list writes nothing.
TEST_F(CandidatesTest, AnAnswerForAnotherCandidateActsOnThatOne)
{
    using S = ScriptedSearchUi;
    const TPromptResult change = S::Change(kNewNationalValues);
    const TPromptResult skip = S::Answer(mdSkip);
    // clang-format off
    const ChosenCase cases[] = {
        {"change the offered one", {S::For(0, change)}, TSearchOutcome::soChanged, {300}, 300},
        {"change the third at the first", {S::For(2, change)}, TSearchOutcome::soChanged, {300}, 40},
        {"change the second at the second", {skip, S::For(1, change)}, TSearchOutcome::soChanged, {300, 170}, 170},
        {"skip from the second on", {S::For(1, skip), change}, TSearchOutcome::soChanged, {300, 40}, 40},
        {"skip from the last on", {S::For(3, skip)}, TSearchOutcome::soNotFound, {300}, std::nullopt},
        {"back to the first, skipped", {skip, S::For(0, skip), skip, skip}, TSearchOutcome::soNotFound,
         {300, 170, 170, 40, 10}, std::nullopt},
        {"abort at another", {S::For(2, S::Answer(mdAbort))}, TSearchOutcome::soAborted, {300}, std::nullopt},
        {"an index past the list", {S::For(4, change)}, TSearchOutcome::soFailed, {300}, std::nullopt,
         TFailureKind::BadValue},
    };
    // clang-format on
    const Bytes bytes = Image(400, {{NationalPowerKind(), 10, kNationalValues},
                                    {NationalPowerKind(), 40, kNationalValues},
                                    {NationalPowerKind(), 170, kNationalValues},
                                    {NationalPowerKind(), 300, kNationalValues}});
    for (const ChosenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui = ScriptedSearchUi();
        ui.answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(RunOn(NationalPowerKind(), bytes, kNationalValues), c.outcome) << failure.reason;

        std::vector<std::int64_t> offered;
        for (const TMatchPrompt& prompt : ui.prompts) offered.push_back(prompt.position);
        EXPECT_EQ(offered, c.offered);
        const Bytes expected =
            c.changed
                ? Planted(bytes,
                          {{NationalPowerKind(), static_cast<std::size_t>(*c.changed), kNewNationalValues}})
                : bytes;
        EXPECT_EQ(ReadBytes(save), expected);
        EXPECT_EQ(failure.kind, c.failure);
        if (c.outcome == TSearchOutcome::soNotFound) {
            EXPECT_EQ(ui.calls.back(), Closing(kNotFoundMessage + "\n" + SkippedMatchesLine(4)));
        }
    }
}

}  // namespace
}  // namespace arcsaga::test
