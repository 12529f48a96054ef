// Tests of the outcome of a run's flags (first row wins) and of the five closing messages.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "patch/failure_advice.h"
#include "patch/search_outcome.h"

namespace arcsaga {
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

}  // namespace
}  // namespace arcsaga
