// Tests of the percentages a run shows, against a model of the scan that steps one position at a time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "patch/record_match.h"
#include "run_fixture.h"

namespace arcsaga::test {
namespace {

// What the user sees during a run in which every match is skipped, reckoned one position per
// step: candidates from S - 3 down to 0, records compared only where they fit, the bar set after
// each step and the percent panel's text changing whenever its value does.
struct SeenProgress {
    std::vector<std::string> shownTexts;  // percent texts, each change once, in order
    std::vector<int> atPrompt;            // bar position at each edit dialog
};

SeenProgress PerPositionModel(const TRecordLayout& layout, const Bytes& image, const std::vector<int>& values)
{
    std::vector<std::uint16_t> words;
    for (int v : values) words.push_back(static_cast<std::uint16_t>(v));
    const TRecordPattern pattern = TRecordPattern::Exact(layout, words);
    SeenProgress seen;
    const auto size = static_cast<std::int64_t>(image.size());
    int bar = 0;
    for (std::int64_t p = size - 3; p >= 0;) {
        if (p + layout.length <= size && Matches(pattern, image.data(), static_cast<std::size_t>(p))) {
            seen.atPrompt.push_back(bar);
        }
        --p;
        if (p >= 0 && size - 4 > 0) {
            const int old = bar;
            bar = static_cast<int>(100 - (p * 100) / (size - 4));
            if (bar != old)
                seen.shownTexts.push_back(std::to_string(bar) + " %");
        }
    }
    return seen;
}

// What the panel shows in a run that scans the file once and then offers the matches: the scan
// runs through every percentage of the model, each edit dialog then comes with the bar where the
// model shows it at that match, and after the last skip the bar is back at the model's end, 100.
std::vector<std::string> AfterThePrompts(const SeenProgress& model)
{
    std::vector<std::string> shown = model.shownTexts;
    int bar = shown.empty() ? 0 : std::stoi(shown.back());
    for (int atPrompt : model.atPrompt) {
        if (atPrompt != bar)
            shown.push_back(std::to_string(atPrompt) + " %");
        bar = atPrompt;
    }
    if (!model.atPrompt.empty() && bar != 100)
        shown.push_back("100 %");
    return shown;
}

class ProgressTest : public RunFixture {};

TEST_F(ProgressTest, SmallFilesShowWhatAScanOfOnePositionPerStepShows)
{
    std::mt19937 random(20240601);
    for (int round = 0; round < 150; ++round) {
        const TRecordKind& kind = RecordKinds()[static_cast<std::size_t>(round) % RecordKinds().size()];
        const TRecordLayout& layout = kind.layout;
        const std::vector<int> values = SearchValuesOf(kind);
        const std::size_t size = random() % 700;
        Bytes bytes = Filler(size);
        for (std::size_t planted = random() % 4; planted > 0 && size >= 22; --planted) {
            bytes = Planted(std::move(bytes), {{kind, random() % (size - layout.length + 1), values}});
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", size " + std::to_string(size));
        ui = ScriptedSearchUi();

        const std::optional<TSearchOutcome> outcome = RunOn(kind, bytes, values);

        const SeenProgress expected = PerPositionModel(layout, bytes, values);
        EXPECT_EQ(outcome, TSearchOutcome::soNotFound);
        EXPECT_EQ(ui.shownTexts, AfterThePrompts(expected))
            << "the scan, then the bar at each match, then 100";
        EXPECT_EQ(ui.progressAtPrompt, expected.atPrompt);
        EXPECT_EQ(ui.CallsStartingWith("Progress ").at(0), "Progress 0");
        if (size > 4) {
            EXPECT_EQ(ui.shownTexts.back(), "100 %");
        }
    }
}

// The scan sets the bar after every slice; it never goes back, and reaches every percentage once
// before the first match is offered.
TEST_F(ProgressTest, DuringTheScanTheBarNeverGoesBackAndShowsEveryPercentage)
{
    const Bytes bytes = Image(3000, {{NationalPowerKind(), 1000, kNationalValues}});
    RunOn(NationalPowerKind(), bytes, kNationalValues);
    std::vector<int> beforePrompt;
    for (const std::string& call : ui.calls) {
        if (call.rfind("Prompt ", 0) == 0)
            break;
        if (call.rfind("Progress ", 0) == 0)
            beforePrompt.push_back(std::stoi(call.substr(9)));
    }
    ASSERT_FALSE(beforePrompt.empty());
    beforePrompt.pop_back();  // the bar set for the edit dialog
    int bar = 0;
    int changes = 0;
    for (int value : beforePrompt) {
        EXPECT_GE(value, bar);
        changes += value != bar ? 1 : 0;
        bar = value;
    }
    EXPECT_EQ(bar, 100);
    EXPECT_EQ(changes, 100);
    EXPECT_EQ(ui.progressAtPrompt, std::vector<int>{67}) << "100 - 1000 * 100 / 2996";
}

TEST_F(ProgressTest, AFileOver21MBCountsFrom0To100In64Bits)
{
    // A sparse file of zeros: cheap on disk, and p * 100 overflows 32 bits for most positions.
    const std::int64_t size = 22'000'007;
    const int fd = ::open(save.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::close(fd), 0);

    EXPECT_EQ(RunAgain(StatusKind(), kStatusValues), TSearchOutcome::soNotFound) << failure.reason;

    std::vector<std::string> expected;
    for (int percent = 1; percent <= 100; ++percent) expected.push_back(std::to_string(percent) + " %");
    EXPECT_EQ(ui.shownTexts, expected) << "after the initial 0, every percentage once, in order";
    EXPECT_EQ(ui.CallsStartingWith("Progress ").front(), "Progress 0");
    EXPECT_EQ(ui.CallsStartingWith("Progress ").back(), "Progress 100");
}

TEST_F(ProgressTest, AMatchInALargeFileShowsThePercentageOfItsPosition)
{
    const std::size_t size = 5'000'004;  // 50,000 positions per percent
    const std::size_t at = 3'210'000;    // 100 - 64 = 36 %
    const Bytes bytes = Planted(Bytes(size, 0), {{NationalPowerKind(), at, kNationalValues}});
    ui.answers = {ScriptedSearchUi::Change(kNewNationalValues)};

    EXPECT_EQ(RunOn(NationalPowerKind(), bytes, kNationalValues), TSearchOutcome::soChanged)
        << failure.reason;

    EXPECT_EQ(ui.progressAtPrompt, std::vector<int>{36});
    EXPECT_EQ(ui.shownTexts.back(), "100 %") << "a change jumps to 100";
    EXPECT_EQ(ui.shownTexts.at(ui.shownTexts.size() - 2), "36 %");
}

TEST_F(ProgressTest, MatchesCloserThanOnePercentAreEachOffered)
{
    const std::size_t size = 1'000'004;  // 10,000 positions per percent
    const Bytes bytes = Image(size, {{StatusKind(), 500'000, kStatusValues},
                                     {StatusKind(), 500'040, kStatusValues},
                                     {StatusKind(), 500'062, kStatusValues},
                                     {StatusKind(), 509'000, kStatusValues}});

    EXPECT_EQ(RunOn(StatusKind(), bytes, kStatusValues), TSearchOutcome::soNotFound) << failure.reason;

    EXPECT_EQ(ui.progressAtPrompt, (std::vector<int>{50, 50, 50, 50}));
    EXPECT_EQ(ui.progressAtPrompt, PerPositionModel(StatusLayout(), bytes, kStatusValues).atPrompt);
}

}  // namespace
}  // namespace arcsaga::test
