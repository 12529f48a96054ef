// Tests of the outcome of a run's flags (first row wins) and of the five closing messages.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "patch/failure_advice.h"
#include "patch/search_outcome.h"
#include "patch/search_report.h"

namespace arcsaga::test {
namespace {

struct OutcomeCase {
    TRunFlags flags;
    TSearchOutcome outcome;
    const char* message;
};
void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << "failed " << c.flags.failed << " aborted " << c.flags.aborted << " changed " << c.flags.changed
        << " unchanged " << c.flags.unchanged;
}

const char* const kFailed = "書き換え処理でエラーが発生しました。";
const char* const kAborted = "書き換え処理は中止されました。";
const char* const kUnchanged = "値に変更がないため、ファイルは書き換えていません。";

class OutcomeOfTest : public ::testing::TestWithParam<OutcomeCase> {};

// A wrong order would, e.g., report a cancelled change as written, or a change that needed no
// write as written.
TEST_P(OutcomeOfTest, TheFirstRowThatAppliesWins)
{
    const OutcomeCase& c = GetParam();
    const TSearchOutcome outcome = OutcomeOf(c.flags);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_STREQ(OutcomeMessage(outcome), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    AllFlagStates, OutcomeOfTest,
    ::testing::Values(OutcomeCase{{true, true, true, true}, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{{true, false, true, false}, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{{true, false, true, true}, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{{true, true, false, false}, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{{true, false, false, false}, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{{false, true, true, false}, TSearchOutcome::soAborted, kAborted},
                      OutcomeCase{{false, true, true, true}, TSearchOutcome::soAborted, kAborted},
                      OutcomeCase{{false, true, false, false}, TSearchOutcome::soAborted, kAborted},
                      OutcomeCase{{false, false, true, true}, TSearchOutcome::soUnchanged, kUnchanged},
                      OutcomeCase{{false, false, true, false},
                                  TSearchOutcome::soChanged,
                                  "書き換え処理は正常に終了しました。"},
                      OutcomeCase{{false, false, false, false},
                                  TSearchOutcome::soNotFound,
                                  "書き換え箇所が見つかりませんでした。"}));

// Every failure kind explains itself with a line of its own: a kind left without one, or two
// kinds sharing a line by a slip, would tell the user a wrong reason or none.
TEST(FailureAdviceTest, EveryFailureKindHasItsOwnLine)
{
    std::set<std::string> lines;
    for (TFailureKind kind : kFailureKinds) {
        const std::string line = FailureAdvice(kind);
        EXPECT_FALSE(line.empty()) << static_cast<int>(kind);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        EXPECT_TRUE(lines.insert(line).second) << "shared line: " << line;
    }
    EXPECT_STREQ(FailureAdvice(TFailureKind::None), "");
    // A kind added to the enum and given its line but left out of the list would go unchecked.
    const auto next = static_cast<TFailureKind>(std::size(kFailureKinds) + 1);
    EXPECT_STREQ(FailureAdvice(next), "") << "kFailureKinds misses the kind after its last";
}

struct ClosingCase {
    const char* name;
    TSearchReport report;
    std::string text;
    TMessageIcon icon;
};

// The closing message from the report alone, without Qt: each outcome's text with the line it
// adds (or none), the caption of every run, and the warning icon only for a failure. A report
// field read for the wrong outcome (the match count after a cancel, the backup after an unchanged
// answer) adds a line here that the row does not expect.
TEST(ClosingMessageTest, EachOutcomeCarriesItsOwnLines)
{
    auto report = [](TSearchOutcome outcome, std::size_t matches, const char* backup, TFailureKind kind,
                     bool recorded = true) {
        TSearchReport r;
        r.outcome = outcome;
        r.matchCount = matches;
        r.backupPath = backup;
        r.failure.kind = kind;
        r.history.recorded = recorded;
        return r;
    };
    const std::string changed = "書き換え処理は正常に終了しました。";
    const std::string notFound = "書き換え箇所が見つかりませんでした。";
    const ClosingCase cases[] = {
        {"failed", report(TSearchOutcome::soFailed, 3, "", TFailureKind::Locked),
         std::string(kFailed) + "\n" + FailureAdvice(TFailureKind::Locked), TMessageIcon::Warning},
        {"aborted with matches", report(TSearchOutcome::soAborted, 3, "", TFailureKind::None), kAborted,
         TMessageIcon::Information},
        {"changed", report(TSearchOutcome::soChanged, 2, "/saves/a.dat.bak", TFailureKind::None),
         changed + "\n" + ChangedBackupLine("/saves/a.dat.bak", true), TMessageIcon::Information},
        {"changed, not recorded",
         report(TSearchOutcome::soChanged, 2, "/saves/a.dat.bak", TFailureKind::None, false),
         changed + "\n" + ChangedBackupLine("/saves/a.dat.bak", false), TMessageIcon::Information},
        {"unchanged", report(TSearchOutcome::soUnchanged, 2, "/saves/a.dat.bak", TFailureKind::None),
         kUnchanged, TMessageIcon::Information},
        {"every match skipped", report(TSearchOutcome::soNotFound, 4, "", TFailureKind::None),
         notFound + "\n" + SkippedMatchesLine(4), TMessageIcon::Information},
        {"nothing found", report(TSearchOutcome::soNotFound, 0, "", TFailureKind::None), notFound,
         TMessageIcon::Information},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TClosingMessage message = ClosingMessageOf(c.report);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.caption, "ファイル書き換え処理");
        EXPECT_EQ(message.icon, c.icon);
    }
}

}  // namespace
}  // namespace arcsaga::test
