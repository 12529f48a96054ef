// Tests of the outcome of a run's flags (first row wins) and of the four closing messages.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "patch/search_outcome.h"

namespace arcsaga {
namespace {

struct OutcomeCase {
    bool failed, aborted, changed;
    TSearchOutcome outcome;
    const char* message;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << "failed " << c.failed << " aborted " << c.aborted << " changed " << c.changed;
}

const char* const kFailed = "書き換え処理でエラーが発生しました。";
const char* const kAborted = "書き換え処理は中止されました。";

class OutcomeOfTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeOfTest, TheFirstRowThatAppliesWins) {
    const OutcomeCase& c = GetParam();
    const TSearchOutcome outcome = OutcomeOf(c.failed, c.aborted, c.changed);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_STREQ(OutcomeMessage(outcome), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    AllFlagStates, OutcomeOfTest,
    ::testing::Values(OutcomeCase{true, true, true, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{true, false, true, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{true, true, false, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{true, false, false, TSearchOutcome::soFailed, kFailed},
                      OutcomeCase{false, true, true, TSearchOutcome::soAborted, kAborted},
                      OutcomeCase{false, true, false, TSearchOutcome::soAborted, kAborted},
                      OutcomeCase{false, false, true, TSearchOutcome::soChanged,
                                  "書き換え処理は正常に終了しました。"},
                      OutcomeCase{false, false, false, TSearchOutcome::soNotFound,
                                  "書き換え箇所が見つかりませんでした。"}));

}  // namespace
}  // namespace arcsaga
