// Tests of a run's course: the file check, short files, matches, decisions, cancels, the call order.
#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <fcntl.h>
#include <sys/stat.h>

#include "patch/record_match.h"
#include "run_fixture.h"

namespace arcsaga {
namespace {

using namespace testing;

const std::string kMissingFileCall = "ShowMessage 指定されたファイルが存在しません。|ファイルＩ／Ｏエラー|Error";

class SearchRunTest : public RunFixture {};

// ---- Step 1: the file must exist and be a regular file.

TEST_F(SearchRunTest, AnEmptyNameAMissingFileAndAFolderShowOnlyTheMissingFileMessage) {
    WriteBytes(folder.File("other.dat"), Filler(64));
    for (const std::string& name : {std::string(), folder.File("missing.dat"), folder.path()}) {
        SCOPED_TRACE("name \"" + name + "\"");
        ui.calls.clear();
        TSearchRun run(ui);
        EXPECT_EQ(run.Run(StatusLayout(), name, kStatusValues), std::nullopt);
        EXPECT_EQ(ui.calls, std::vector<std::string>{kMissingFileCall})
            << "no progress dialog and no closing message";
    }
}

// ---- Files too short to hold a record.

struct ShortFileCase {
    const char* layout;
    std::size_t size;
};
void PrintTo(const ShortFileCase& c, std::ostream* os) { *os << c.layout << " " << c.size << " bytes"; }

class ShortFileTest : public RunFixture, public ::testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortFileTest, EndsNotFoundWithoutComparingPastTheEnd) {
    const TRecordLayout& layout = std::string(GetParam().layout) == "status" ? StatusLayout()
                                                                             : NationalPowerLayout();
    // All zeros with all-zero search values: a record reaching past the end would "match".
    const Bytes zeros(GetParam().size, 0);
    EXPECT_EQ(RunOn(layout, zeros, std::vector<int>(layout.count(), 0)), TSearchOutcome::soNotFound);
    EXPECT_TRUE(ui.promptedWords.empty());
    ASSERT_GE(ui.calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(ui.calls.begin(), ui.calls.begin() + 3),
              (std::vector<std::string>{"CreateProgress", "SetProgress 0", "ShowProgress"}));
    EXPECT_EQ(std::vector<std::string>(ui.calls.end() - 3, ui.calls.end()),
              (std::vector<std::string>{"HideProgress", "DestroyProgress", Closing(kNotFoundMessage)}));
    EXPECT_EQ(ReadBytes(save), zeros);
    EXPECT_FALSE(BackupExists());
    EXPECT_EQ(lastError, "");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ShortFileTest,
    ::testing::Values(ShortFileCase{"status", 0}, ShortFileCase{"status", 1}, ShortFileCase{"status", 2},
                      ShortFileCase{"status", 3}, ShortFileCase{"status", 4}, ShortFileCase{"status", 5},
                      ShortFileCase{"status", 21}, ShortFileCase{"national", 0},
                      ShortFileCase{"national", 3}, ShortFileCase{"national", 4},
                      ShortFileCase{"national", 7}),
    [](const ::testing::TestParamInfo<ShortFileCase>& info) {
        return std::string(info.param.layout) + std::to_string(info.param.size);
    });

TEST_F(SearchRunTest, AFourByteFileWithACancelWaitingIsAborted) {
    ui.waitingMouse = {true};
    EXPECT_EQ(RunOn(NationalPowerLayout(), Bytes(4, 0), {0, 0, 0, 0}), TSearchOutcome::soAborted);
    EXPECT_EQ(ui.calls.back(), Closing(kAbortedMessage));
}

// ---- Where records are found.

struct EdgeCase {
    const char* layout;
    std::size_t size;
    std::size_t pos;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.layout << " record at " << c.pos << " of " << c.size;
}

class RecordPlaceTest : public RunFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(RecordPlaceTest, IsOfferedAndChangedInPlace) {
    const bool status = std::string(GetParam().layout) == "status";
    const TRecordLayout& layout = status ? StatusLayout() : NationalPowerLayout();
    const std::vector<int>& values = status ? kStatusValues : kNationalValues;
    const std::vector<int>& changed = status ? kNewStatusValues : kNewNationalValues;
    Bytes bytes = Filler(GetParam().size);
    PutRecord(bytes, GetParam().pos, layout, values);
    ui.answers = {ScriptedSearchUi::Change(changed)};

    EXPECT_EQ(RunOn(layout, bytes, values), TSearchOutcome::soChanged) << lastError;

    ASSERT_EQ(ui.promptedWords.size(), 1u);
    Bytes expected = bytes;
    PutRecord(expected, GetParam().pos, layout, changed);
    EXPECT_EQ(ReadBytes(save), expected);
    EXPECT_EQ(ReadBytes(backup), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RecordPlaceTest,
    ::testing::Values(EdgeCase{"national", 8, 0},    // a file of exactly one record
                      EdgeCase{"national", 40, 0},   // the first byte of the file
                      EdgeCase{"national", 40, 32},  // ending at the last byte
                      EdgeCase{"status", 22, 0}, EdgeCase{"status", 61, 0},
                      EdgeCase{"status", 61, 39}, EdgeCase{"status", 61, 17}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) {
        return std::string(info.param.layout) + "Size" + std::to_string(info.param.size) + "At" +
               std::to_string(info.param.pos);
    });

TEST_F(SearchRunTest, TheEditDialogShowsTheWordsOfTheRecordInLayoutOrder) {
    Bytes bytes = Filler(100);
    PutRecord(bytes, 30, StatusLayout(), {7, 8, 9, 10, 11, 1000, 12});
    RunOn(StatusLayout(), bytes, {7, 8, 9, 10, 11, 1000, 12});
    EXPECT_EQ(ui.CallsStartingWith("PromptMatch"), std::vector<std::string>{"PromptMatch 7,8,9,10,11,1000,12"});
}

TEST_F(SearchRunTest, SearchValuesAreComparedAsTheirLow16Bits) {
    Bytes bytes = Filler(64);
    PutRecord(bytes, 10, NationalPowerLayout(), {1, 2, 3, 4});
    EXPECT_EQ(RunOn(NationalPowerLayout(), bytes, {65537, 2, 3, 4}), TSearchOutcome::soNotFound);
    EXPECT_EQ(ui.promptedWords.size(), 1u);
}

TEST_F(SearchRunTest, OfTwoMatchesTheOneNearerTheEndComesFirstAndSkipLeavesIt) {
    Bytes bytes = Filler(300);
    PutRecord(bytes, 40, StatusLayout(), kStatusValues);
    PutRecord(bytes, 200, StatusLayout(), kStatusValues);
    ui.answers = {ScriptedSearchUi::Answer(mdSkip), ScriptedSearchUi::Change(kNewStatusValues)};

    EXPECT_EQ(RunOn(StatusLayout(), bytes, kStatusValues), TSearchOutcome::soChanged) << lastError;

    EXPECT_EQ(ui.promptedWords.size(), 2u);
    EXPECT_EQ(ui.repaintProgressCount, 1) << "a skip repaints the progress dialog";
    ASSERT_EQ(ui.progressAtPrompt.size(), 2u);
    EXPECT_LT(ui.progressAtPrompt[0], ui.progressAtPrompt[1]) << "the later record is met first";
    Bytes expected = bytes;
    PutRecord(expected, 40, StatusLayout(), kNewStatusValues);
    EXPECT_EQ(ReadBytes(save), expected) << "only the record nearer the start changed";
}

TEST_F(SearchRunTest, ChangingToTheSameValuesStillRewritesTheFile) {
    Bytes bytes = Filler(120);
    PutRecord(bytes, 60, NationalPowerLayout(), kNationalValues);
    WriteBytes(save, bytes);
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};  // 2001
    ASSERT_EQ(::utimensat(AT_FDCWD, save.c_str(), old, 0), 0);
    ui.answers = {ScriptedSearchUi::Answer(mdChange, {"1234", " 500", "600 ", "0700"})};

    EXPECT_EQ(RunAgain(NationalPowerLayout(), kNationalValues), TSearchOutcome::soChanged);

    EXPECT_EQ(ui.calls.back(), Closing(kChangedMessage));
    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_GT(StatPath(save).st_mtim.tv_sec, old[1].tv_sec) << "the file was written";
    EXPECT_TRUE(BackupExists());
}

// ---- Decisions other than a change.

class DecisionTest : public RunFixture {
protected:
    void SetUp() override {
        bytes = Filler(200);
        PutRecord(bytes, 20, NationalPowerLayout(), kNationalValues);
        PutRecord(bytes, 150, NationalPowerLayout(), kNationalValues);
    }
    Bytes bytes;
};

TEST_F(DecisionTest, AbortWhichIsAlsoTheTitleBarCloseEndsTheRunAtOnce) {
    ui.answers = {ScriptedSearchUi::Answer(2)};
    EXPECT_EQ(RunOn(NationalPowerLayout(), bytes, kNationalValues), TSearchOutcome::soAborted);
    EXPECT_EQ(ui.promptedWords.size(), 1u) << "the second match is not offered";
    EXPECT_EQ(ui.calls.back(), Closing(kAbortedMessage));
    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_FALSE(BackupExists());
}

TEST_F(DecisionTest, AnyOtherModalResultGoesOnLikeASkipWithoutTheRepaint) {
    for (int result : {0, 3, 4, 6, 7, -1}) {
        SCOPED_TRACE("modal result " + std::to_string(result));
        ui = ScriptedSearchUi();
        ui.answers = {ScriptedSearchUi::Answer(result), ScriptedSearchUi::Change(kNewNationalValues)};
        EXPECT_EQ(RunOn(NationalPowerLayout(), bytes, kNationalValues), TSearchOutcome::soChanged);
        EXPECT_EQ(ui.promptedWords.size(), 2u);
        EXPECT_EQ(ui.repaintProgressCount, 0);
        Bytes expected = bytes;
        PutRecord(expected, 20, NationalPowerLayout(), kNewNationalValues);
        EXPECT_EQ(ReadBytes(save), expected);
    }
}

TEST_F(DecisionTest, SkippingEveryMatchEndsNotFound) {
    EXPECT_EQ(RunOn(NationalPowerLayout(), bytes, kNationalValues), TSearchOutcome::soNotFound);
    EXPECT_EQ(ui.promptedWords.size(), 2u);
    EXPECT_EQ(ui.repaintProgressCount, 2);
    EXPECT_EQ(ui.calls.back(), Closing(kNotFoundMessage));
    EXPECT_FALSE(BackupExists());
}

// ---- Edited texts that must not reach the file.

struct BadEditCase {
    std::size_t field;
    const char* text;
    const char* reason;  // part of the run's error
};
void PrintTo(const BadEditCase& c, std::ostream* os) { *os << "field " << c.field << " \"" << c.text << '"'; }

class BadEditTest : public RunFixture, public ::testing::WithParamInterface<BadEditCase> {};

TEST_P(BadEditTest, FailsAndWritesNothing) {
    Bytes bytes = Filler(200);
    PutRecord(bytes, 20, StatusLayout(), kStatusValues);
    PutRecord(bytes, 150, StatusLayout(), kStatusValues);
    std::vector<std::string> texts = {"1", "2", "3", "4", "5", "6", "7"};
    texts[GetParam().field] = GetParam().text;
    ui.answers = {ScriptedSearchUi::Answer(mdChange, texts)};

    EXPECT_EQ(RunOn(StatusLayout(), bytes, kStatusValues), TSearchOutcome::soFailed);

    EXPECT_EQ(ui.promptedWords.size(), 1u) << "the run stops at the bad text";
    EXPECT_EQ(ui.calls.back(), Closing(kFailedMessage));
    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_FALSE(BackupExists());
    EXPECT_NE(lastError.find(GetParam().reason), std::string::npos) << lastError;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadEditTest,
    ::testing::Values(BadEditCase{0, "abc", "'abc' is not a valid integer value"},
                      BadEditCase{3, "   ", "'' is not a valid integer value"},
                      BadEditCase{6, "9 9", "'9 9' is not a valid integer value"},
                      BadEditCase{0, "101", "値が無効です。有効値は（0～100）です。"},
                      BadEditCase{5, "1001", "値が無効です。有効値は（0～1000）です。"},
                      BadEditCase{6, "-1", "値が無効です。有効値は（0～100）です。"},
                      // 65536 would store as the word 0, which is in range.
                      BadEditCase{4, "65536", "値が無効です。有効値は（0～100）です。"}));

// ---- Cancel presses.

struct CancelCase {
    const char* name;
    std::deque<bool> mouse;
    std::deque<bool> keys;
    TSearchOutcome outcome;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelTest : public RunFixture, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, AWaitingPressIsTakenAtTheFirstPoll) {
    Bytes bytes = Filler(100);
    PutRecord(bytes, 10, NationalPowerLayout(), kNationalValues);  // far from the end
    ui.waitingMouse = GetParam().mouse;
    ui.waitingKeys = GetParam().keys;

    EXPECT_EQ(RunOn(NationalPowerLayout(), bytes, kNationalValues), GetParam().outcome);

    const std::vector<std::string> polls = ui.CallsStartingWith("CancelPressed");
    ASSERT_GE(polls.size(), 2u);
    EXPECT_EQ(polls[0], "CancelPressed Mouse");
    EXPECT_EQ(polls[1], "CancelPressed Enter") << "both polls are made even after a cancel";
    EXPECT_TRUE(ui.waitingMouse.empty() && ui.waitingKeys.empty()) << "each waiting press is taken";
    const bool aborted = GetParam().outcome == TSearchOutcome::soAborted;
    EXPECT_EQ(ui.promptedWords.size(), aborted ? 0u : 1u);
    EXPECT_EQ(ReadBytes(save), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, CancelTest,
    ::testing::Values(CancelCase{"Mouse", {true}, {}, TSearchOutcome::soAborted},
                      CancelCase{"Enter", {}, {true}, TSearchOutcome::soAborted},
                      CancelCase{"MouseAndEnter", {true}, {true}, TSearchOutcome::soAborted},
                      CancelCase{"OtherKey", {}, {false}, TSearchOutcome::soNotFound},
                      CancelCase{"OtherKeyThenEnter", {}, {false, true}, TSearchOutcome::soAborted}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(SearchRunTest, ACancelWaitingWhenChangeIsAnsweredWinsAndNothingIsWritten) {
    Bytes bytes = Filler(100);
    PutRecord(bytes, 50, StatusLayout(), kStatusValues);
    ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
    ui.onPrompt = [this](const std::vector<std::uint16_t>&) { ui.waitingMouse.push_back(true); };

    EXPECT_EQ(RunOn(StatusLayout(), bytes, kStatusValues), TSearchOutcome::soAborted);

    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_FALSE(BackupExists());
    EXPECT_TRUE(ui.CallsStartingWith("SetProgress 100").empty()) << "no jump to 100 after a cancel";
}

// ---- The status words of the game and the bytes around a record.

TEST_F(SearchRunTest, AStatusChangeLeavesTheGameWordsAndEveryByteOutsideTheRecord) {
    Bytes bytes = Filler(97);
    const std::size_t at = 41;  // odd: words need not be aligned
    PutRecord(bytes, at, StatusLayout(), kStatusValues);
    const Bytes original = bytes;
    ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};

    ASSERT_EQ(RunOn(StatusLayout(), bytes, kStatusValues), TSearchOutcome::soChanged) << lastError;

    const Bytes after = ReadBytes(save);
    ASSERT_EQ(after.size(), original.size());
    const std::size_t fieldOffsets[] = {0, 2, 4, 6, 10, 16, 20};
    std::vector<bool> isField(after.size(), false);
    for (std::size_t i = 0; i < 7; ++i) {
        const std::size_t pos = at + fieldOffsets[i];
        isField[pos] = isField[pos + 1] = true;
        EXPECT_EQ(ReadWord(after.data(), pos), kNewStatusValues[i]) << "field " << i;
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (!isField[i]) {
            EXPECT_EQ(after[i], original[i]) << "byte " << i;
        }
    }
    for (std::size_t gameOffset : {8, 12, 14, 18}) {
        EXPECT_EQ(ReadWord(after.data(), at + gameOffset), ReadWord(original.data(), at + gameOffset));
    }
}

// ---- The order of the closing steps.

TEST_F(SearchRunTest, AChangedRunJumpsTo100ThenClosesHidesDestroysAndReports) {
    Bytes bytes = Filler(64);
    PutRecord(bytes, 30, NationalPowerLayout(), kNationalValues);
    Bytes expected = bytes;
    PutRecord(expected, 30, NationalPowerLayout(), kNewNationalValues);
    ui.answers = {ScriptedSearchUi::Change(kNewNationalValues)};
    bool checkedAtHide = false;
    ui.onHideProgress = [&] {
        // By now the image is written and the file is closed: its lock is free again.
        EXPECT_EQ(ReadBytes(save), expected);
        EXPECT_NO_THROW(TFileStream(save, TFileStream::Mode::OpenReadWrite));
        checkedAtHide = true;
    };

    EXPECT_EQ(RunOn(NationalPowerLayout(), bytes, kNationalValues), TSearchOutcome::soChanged);

    EXPECT_TRUE(checkedAtHide);
    const std::vector<std::string> tail(ui.calls.end() - 9, ui.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"PromptMatch 1234,500,600,700", "CancelPressed Mouse",
                                              "CancelPressed Enter", "SetProgress 100",
                                              "SetPercentText 100 %", "RepaintPercent", "HideProgress",
                                              "DestroyProgress", Closing(kChangedMessage)}));
}

TEST_F(SearchRunTest, AFailureToCreateTheProgressDialogPropagatesWithoutAClosingMessage) {
    Bytes bytes = Filler(64);
    PutRecord(bytes, 30, NationalPowerLayout(), kNationalValues);
    ui.failCreateProgress = true;
    EXPECT_THROW(RunOn(NationalPowerLayout(), bytes, kNationalValues), std::runtime_error);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"CreateProgress"});
    EXPECT_EQ(ReadBytes(save), bytes);
}

TEST_F(SearchRunTest, AFailureToHideTheDialogAfterAGoodWriteIsStillAFailure) {
    Bytes bytes = Filler(64);
    PutRecord(bytes, 30, NationalPowerLayout(), kNationalValues);
    ui.answers = {ScriptedSearchUi::Change(kNewNationalValues)};
    ui.failHideProgress = true;

    EXPECT_EQ(RunOn(NationalPowerLayout(), bytes, kNationalValues), TSearchOutcome::soFailed);

    Bytes expected = bytes;
    PutRecord(expected, 30, NationalPowerLayout(), kNewNationalValues);
    EXPECT_EQ(ReadBytes(save), expected);
    EXPECT_EQ(std::vector<std::string>(ui.calls.end() - 3, ui.calls.end()),
              (std::vector<std::string>{"HideProgress", "DestroyProgress", Closing(kFailedMessage)}));
    EXPECT_EQ(lastError, "cannot hide the progress dialog");
}

TEST_F(SearchRunTest, ARunNeedsOneSearchValuePerField) {
    WriteBytes(save, Filler(64));
    TSearchRun run(ui);
    EXPECT_THROW(run.Run(StatusLayout(), save, kNationalValues), std::invalid_argument);
    EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
}  // namespace arcsaga
