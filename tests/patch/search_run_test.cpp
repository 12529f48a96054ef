// Tests of a run's course: the file check, short files, matches, decisions, cancels, the call order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <ctime>
#include <ostream>
#include <fcntl.h>
#include <sys/stat.h>

#include "patch/record_match.h"
#include "patch/scan_progress.h"
#include "run_fixture.h"
#include "special_streams.h"

namespace arcsaga::test {
namespace {

class SearchRunTest : public RunFixture {};

// ---- Step 1: the file must exist and be a regular file.

// Each reason a run does not start reads differently, and none opens the progress dialog or
// ends with a closing message (a fault here would tell the user the file is gone when it is a
// folder, or that a chosen file is missing when none was chosen).
TEST_F(SearchRunTest, ARunThatCannotStartSaysWhyAndShowsNothingElse)
{
    const std::string fifo = folder.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = "Closing 指定されたファイルが存在しません。\n";
    const std::string notASave =
        "Closing 指定されたファイルはセーブデータではありません（フォルダや特殊なファイルです）。";
    const struct {
        std::string name;
        std::string call;
    } cases[] = {
        {"", missing + kNoFileChosenLine + "|ファイルＩ／Ｏエラー|Error"},
        {folder.File("missing.dat"), missing + "選ばれたファイル「" + folder.File("missing.dat") +
                                         "」は、もうありません。|ファイルＩ／Ｏエラー|Error"},
        {folder.path(), notASave + "|ファイルＩ／Ｏエラー|Error"},
        {fifo, notASave + "|ファイルＩ／Ｏエラー|Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        ui.calls.clear();
        TSearchRun run(ui);
        EXPECT_EQ(run.Run(StatusKind(), c.name, kStatusValues), std::nullopt);
        EXPECT_EQ(ui.calls, std::vector<std::string>{c.call});
    }
}

// ---- Files too short to hold a record.

struct ShortFileCase {
    const TRecordKind* kind;
    std::size_t size;
};
void PrintTo(const ShortFileCase& c, std::ostream* os)
{
    *os << c.kind->key << " " << c.size << " bytes";
}

class ShortFileTest : public RunFixture, public ::testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortFileTest, EndsNotFoundWithoutComparingPastTheEnd)
{
    const TRecordKind& kind = *GetParam().kind;
    // All zeros with all-zero search values: a record reaching past the end would "match".
    const Bytes zeros(GetParam().size, 0);
    EXPECT_EQ(RunOn(kind, zeros, std::vector<int>(kind.layout.count(), 0)), TSearchOutcome::soNotFound);
    EXPECT_TRUE(ui.promptedWords.empty());
    ASSERT_GE(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls.front(), "Progress 0") << "the dialog comes up at 0";
    EXPECT_EQ(ui.calls.back(), Closing(kNotFoundMessage));
    EXPECT_EQ(ReadBytes(save), zeros);
    EXPECT_FALSE(BackupExists());
    EXPECT_EQ(failure.kind, TFailureKind::None);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortFileTest,
                         ::testing::Values(ShortFileCase{&StatusKind(), 0}, ShortFileCase{&StatusKind(), 1},
                                           ShortFileCase{&StatusKind(), 2}, ShortFileCase{&StatusKind(), 3},
                                           ShortFileCase{&StatusKind(), 4}, ShortFileCase{&StatusKind(), 5},
                                           ShortFileCase{&StatusKind(), 21},
                                           ShortFileCase{&NationalPowerKind(), 0},
                                           ShortFileCase{&NationalPowerKind(), 3},
                                           ShortFileCase{&NationalPowerKind(), 4},
                                           ShortFileCase{&NationalPowerKind(), 7}),
                         [](const ::testing::TestParamInfo<ShortFileCase>& info) {
                             return std::string(info.param.kind->key) + std::to_string(info.param.size);
                         });

// ---- Where records are found.

struct EdgeCase {
    const TRecordKind* kind;
    std::size_t size;
    std::size_t pos;
};
void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.kind->key << " record at " << c.pos << " of " << c.size;
}

class RecordPlaceTest : public RunFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(RecordPlaceTest, IsOfferedAndChangedInPlace)
{
    const TRecordKind& kind = *GetParam().kind;
    const std::vector<int> values = SearchValuesOf(kind);
    const std::vector<int> changed = NewValuesOf(kind);
    const Bytes bytes = Image(GetParam().size, {{kind, GetParam().pos, values}});
    ui.answers = {ScriptedSearchUi::Change(changed)};

    EXPECT_EQ(RunOn(kind, bytes, values), TSearchOutcome::soChanged) << failure.reason;

    ASSERT_EQ(ui.promptedWords.size(), 1u);
    EXPECT_EQ(ReadBytes(save), Planted(bytes, {{kind, GetParam().pos, changed}}));
    EXPECT_EQ(ReadBytes(backup), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RecordPlaceTest,
    ::testing::Values(EdgeCase{&NationalPowerKind(), 8, 0},    // a file of exactly one record
                      EdgeCase{&NationalPowerKind(), 40, 0},   // the first byte of the file
                      EdgeCase{&NationalPowerKind(), 40, 32},  // ending at the last byte
                      EdgeCase{&StatusKind(), 22, 0}, EdgeCase{&StatusKind(), 61, 0},
                      EdgeCase{&StatusKind(), 61, 39}, EdgeCase{&StatusKind(), 61, 17}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) {
        return std::string(info.param.kind->key) + "Size" + std::to_string(info.param.size) + "At" +
               std::to_string(info.param.pos);
    });

TEST_F(SearchRunTest, TheEditDialogShowsTheWordsOfTheRecordInLayoutOrder)
{
    const Bytes bytes = Image(100, {"status@30=7,8,9,10,11,1000,12"});
    RunOn(StatusKind(), bytes, {7, 8, 9, 10, 11, 1000, 12});
    EXPECT_EQ(ui.CallsStartingWith("Prompt "), std::vector<std::string>{"Prompt 7,8,9,10,11,1000,12"});
}

// The edit dialog is told which match of how many it shows and where the record lies; the
// count covers matches the walk has not reached yet (a fault would show "1 / 1" for each of
// three identical dialogs).
TEST_F(SearchRunTest, EachMatchIsOfferedWithItsNumberTheCountAndItsPosition)
{
    const Bytes bytes = Image(300, {{NationalPowerKind(), 17, kNationalValues},
                                    {NationalPowerKind(), 120, kNationalValues},
                                    {NationalPowerKind(), 250, kNationalValues}});

    EXPECT_EQ(RunOn(NationalPowerKind(), bytes, kNationalValues), TSearchOutcome::soNotFound);

    ASSERT_EQ(ui.prompts.size(), 3u);
    const std::int64_t positions[] = {250, 120, 17};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ui.prompts[i].index, i);
        EXPECT_EQ(ui.prompts[i].count, 3u);
        EXPECT_EQ(ui.prompts[i].position, positions[i]);
    }
    EXPECT_EQ(ui.calls.back(), Closing(kNotFoundMessage + "\n" + SkippedMatchesLine(3)))
        << "after every match was skipped the message says how many were left unchanged";
}

// A file holding a match at every position (zeros searched for zeros) is counted quickly and in
// slices: the cancel polls run between the slices of the count, before the first dialog.
TEST_F(SearchRunTest, ACancelDuringTheCountOfAFileOfMatchesEndsTheRunBeforeAnyDialog)
{
    const std::size_t size = 3 * static_cast<std::size_t>(TScanProgress::kMaxSlice);
    WriteBytes(save, Bytes(size, 0));
    ui.waitingMouse = {false, true};  // the second poll cancels: it comes while counting

    EXPECT_EQ(RunAgain(NationalPowerKind(), {0, 0, 0, 0}), TSearchOutcome::soAborted);

    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(ui.calls.back(), Closing(kAbortedMessage));
}

TEST_F(SearchRunTest, SearchValuesAreComparedAsTheirLow16Bits)
{
    const Bytes bytes = Image(64, {"national@10=1,2,3,4"});
    EXPECT_EQ(RunOn(NationalPowerKind(), bytes, {65537, 2, 3, 4}), TSearchOutcome::soNotFound);
    EXPECT_EQ(ui.promptedWords.size(), 1u);
}

TEST_F(SearchRunTest, OfTwoMatchesTheOneNearerTheEndComesFirstAndSkipLeavesIt)
{
    const Bytes bytes = Image(300, {{StatusKind(), 40, kStatusValues}, {StatusKind(), 200, kStatusValues}});
    ui.answers = {ScriptedSearchUi::Answer(mdSkip), ScriptedSearchUi::Change(kNewStatusValues)};

    EXPECT_EQ(RunOn(StatusKind(), bytes, kStatusValues), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_EQ(ui.promptedWords.size(), 2u);
    ASSERT_EQ(ui.progressAtPrompt.size(), 2u);
    EXPECT_LT(ui.progressAtPrompt[0], ui.progressAtPrompt[1]) << "the later record is met first";
    EXPECT_EQ(ReadBytes(save), Planted(bytes, {{StatusKind(), 40, kNewStatusValues}}))
        << "only the record nearer the start changed";
}

// "変更" with the values the record holds (spaces and leading zeros aside) writes nothing and
// keeps the older backup: a rewrite here would replace the only backup of the state before an
// earlier change with the already changed data.
TEST_F(SearchRunTest, ChangingToTheSameValuesWritesNothingAndKeepsTheOlderBackup)
{
    const Bytes bytes = Image(120, {{NationalPowerKind(), 60, kNationalValues}});
    WriteBytes(save, bytes);
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};  // 2001
    ASSERT_EQ(::utimensat(AT_FDCWD, save.c_str(), old, 0), 0);
    WriteBytes(backup, Bytes{1, 2, 3});
    ui.answers = {ScriptedSearchUi::Answer(mdChange, {"1234", " 500", "600 ", "0700"})};
    TSearchRun run(ui);

    EXPECT_EQ(RunAgain(NationalPowerKind(), kNationalValues, &run), TSearchOutcome::soUnchanged)
        << failure.reason;

    EXPECT_EQ(ui.calls.back(), Closing("値に変更がないため、ファイルは書き換えていません。"));
    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_EQ(StatPath(save).st_mtim.tv_sec, old[1].tv_sec) << "the file was not written";
    EXPECT_EQ(ReadBytes(backup), (Bytes{1, 2, 3})) << "the older backup stays";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}));
    EXPECT_FALSE(run.LastChange().has_value());
    const std::vector<std::string> after = ui.CallsAfterLastPrompt();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Progress 100"), 1)
        << "the bar still jumps to 100 at the answer";
}

// ---- Decisions other than a change.

class DecisionTest : public RunFixture {
protected:
    void SetUp() override
    {
        bytes = Image(
            200, {{NationalPowerKind(), 20, kNationalValues}, {NationalPowerKind(), 150, kNationalValues}});
    }
    Bytes bytes;
};

TEST_F(DecisionTest, AbortWhichIsAlsoTheTitleBarCloseEndsTheRunAtOnce)
{
    ui.answers = {ScriptedSearchUi::Answer(2)};
    EXPECT_EQ(RunOn(NationalPowerKind(), bytes, kNationalValues), TSearchOutcome::soAborted);
    EXPECT_EQ(ui.promptedWords.size(), 1u) << "the second match is not offered";
    EXPECT_EQ(ui.calls.back(), Closing(kAbortedMessage));
    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_FALSE(BackupExists());
}

TEST_F(DecisionTest, AnyOtherModalResultGoesOnLikeASkip)
{
    for (int result : {0, 3, 4, 6, 7, -1}) {
        SCOPED_TRACE("modal result " + std::to_string(result));
        ui = ScriptedSearchUi();
        ui.answers = {ScriptedSearchUi::Answer(result), ScriptedSearchUi::Change(kNewNationalValues)};
        EXPECT_EQ(RunOn(NationalPowerKind(), bytes, kNationalValues), TSearchOutcome::soChanged);
        EXPECT_EQ(ui.promptedWords.size(), 2u);
        EXPECT_EQ(ReadBytes(save), Planted(bytes, {{NationalPowerKind(), 20, kNewNationalValues}}));
    }
}

TEST_F(DecisionTest, SkippingEveryMatchEndsNotFound)
{
    EXPECT_EQ(RunOn(NationalPowerKind(), bytes, kNationalValues), TSearchOutcome::soNotFound);
    EXPECT_EQ(ui.promptedWords.size(), 2u);
    EXPECT_EQ(ui.calls.back(), Closing(kNotFoundMessage + "\n" + SkippedMatchesLine(2)));
    EXPECT_FALSE(BackupExists());
}

// ---- Edited texts that must not reach the file.

struct BadEditCase {
    std::size_t field;
    const char* text;
};
void PrintTo(const BadEditCase& c, std::ostream* os)
{
    *os << "field " << c.field << " \"" << c.text << '"';
}

class BadEditTest : public RunFixture, public ::testing::WithParamInterface<BadEditCase> {};

TEST_P(BadEditTest, FailsAndWritesNothing)
{
    const Bytes bytes = Image(200, {{StatusKind(), 20, kStatusValues}, {StatusKind(), 150, kStatusValues}});
    std::vector<std::string> texts = {"1", "2", "3", "4", "5", "6", "7"};
    texts[GetParam().field] = GetParam().text;
    ui.answers = {ScriptedSearchUi::Answer(mdChange, texts)};

    EXPECT_EQ(RunOn(StatusKind(), bytes, kStatusValues), TSearchOutcome::soFailed);

    EXPECT_EQ(ui.promptedWords.size(), 1u) << "the run stops at the bad text";
    EXPECT_EQ(ui.calls.back(), FailedClosing(TFailureKind::BadValue));
    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_FALSE(BackupExists());
    EXPECT_EQ(failure.kind, TFailureKind::BadValue) << failure.reason;
}

INSTANTIATE_TEST_SUITE_P(Texts, BadEditTest,
                         ::testing::Values(BadEditCase{0, "abc"}, BadEditCase{3, "   "},
                                           BadEditCase{6, "9 9"}, BadEditCase{0, "101"},
                                           BadEditCase{5, "1001"}, BadEditCase{6, "-1"},
                                           // 65536 would store as the word 0, which is in range.
                                           BadEditCase{4, "65536"}));

// ---- Cancel presses.

struct CancelCase {
    const char* name;
    std::deque<bool> mouse;
    std::deque<bool> keys;
    TSearchOutcome outcome;
    bool fourByteFile = false;  // no candidate, no percentage: the first poll still counts
};
void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class CancelTest : public RunFixture, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, AWaitingPressIsTakenAtTheFirstPoll)
{
    // A record far from the end.
    const Bytes bytes =
        GetParam().fourByteFile ? Bytes(4, 0) : Image(100, {{NationalPowerKind(), 10, kNationalValues}});
    const std::vector<int> values = GetParam().fourByteFile ? std::vector<int>{0, 0, 0, 0} : kNationalValues;
    ui.waitingMouse = GetParam().mouse;
    ui.waitingKeys = GetParam().keys;

    EXPECT_EQ(RunOn(NationalPowerKind(), bytes, values), GetParam().outcome);

    const std::vector<std::string> polls = ui.CallsStartingWith("Cancelled");
    ASSERT_GE(polls.size(), 1u);
    EXPECT_TRUE(ui.waitingMouse.empty() && ui.waitingKeys.empty())
        << "each waiting press is taken, a click and a key at every poll, even after a cancel";
    const bool aborted = GetParam().outcome == TSearchOutcome::soAborted;
    EXPECT_EQ(ui.promptedWords.size(), aborted || GetParam().fourByteFile ? 0u : 1u);
    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_EQ(ui.calls.back(),
              Closing(aborted ? kAbortedMessage : kNotFoundMessage + "\n" + SkippedMatchesLine(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, CancelTest,
    ::testing::Values(CancelCase{"Mouse", {true}, {}, TSearchOutcome::soAborted},
                      CancelCase{"Enter", {}, {true}, TSearchOutcome::soAborted},
                      CancelCase{"MouseAndEnter", {true}, {true}, TSearchOutcome::soAborted},
                      CancelCase{"OtherKey", {}, {false}, TSearchOutcome::soNotFound},
                      CancelCase{"OtherKeyThenEnter", {}, {false, true}, TSearchOutcome::soAborted},
                      CancelCase{"MouseOnAFourByteFile", {true}, {}, TSearchOutcome::soAborted, true}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(SearchRunTest, ACancelWaitingWhenChangeIsAnsweredWinsAndNothingIsWritten)
{
    const Bytes bytes = Image(100, {{StatusKind(), 50, kStatusValues}});
    ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
    ui.onPrompt = [this](const std::vector<std::uint16_t>&) { ui.waitingMouse.push_back(true); };

    EXPECT_EQ(RunOn(StatusKind(), bytes, kStatusValues), TSearchOutcome::soAborted);

    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_FALSE(BackupExists());
    const std::vector<std::string> after = ui.CallsAfterLastPrompt();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Progress 100"), 0) << "no jump to 100 after a cancel";
}

// ---- The status words of the game and the bytes around a record.

TEST_F(SearchRunTest, AStatusChangeLeavesTheGameWordsAndEveryByteOutsideTheRecord)
{
    const std::size_t at = 41;  // odd: words need not be aligned
    const Bytes bytes = Image(97, {{StatusKind(), at, kStatusValues}});
    const Bytes original = bytes;
    ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};

    ASSERT_EQ(RunOn(StatusKind(), bytes, kStatusValues), TSearchOutcome::soChanged) << failure.reason;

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

TEST_F(SearchRunTest, AChangedRunJumpsTo100ThenClosesTheFileAndReports)
{
    const Bytes bytes = Image(64, {{NationalPowerKind(), 30, kNationalValues}});
    const Bytes expected = Planted(bytes, {{NationalPowerKind(), 30, kNewNationalValues}});
    ui.answers = {ScriptedSearchUi::Change(kNewNationalValues)};
    bool checkedAtClosing = false;
    ui.onClosing = [&](const TSearchReport&) {
        // By now the image is written and the file is closed: its lock is free again.
        EXPECT_EQ(ReadBytes(save), expected);
        EXPECT_NO_THROW(TFileStream(save, TFileStream::Mode::OpenReadWrite));
        checkedAtClosing = true;
    };

    EXPECT_EQ(RunOn(NationalPowerKind(), bytes, kNationalValues), TSearchOutcome::soChanged);

    EXPECT_TRUE(checkedAtClosing);
    const std::vector<std::string> tail(ui.calls.end() - 4, ui.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Prompt 1234,500,600,700", "Cancelled", "Progress 100",
                                              ChangedClosing()}));
}

// A progress dialog that cannot be brought up ends the run before anything is read, and the run
// still closes: the screens take down what they made of the dialog (its hourglass, its input
// filter) only at the closing, so a run that left without it would leave the program deaf.
TEST_F(SearchRunTest, AProgressDialogThatCannotComeUpEndsTheRunWithItsClosing)
{
    const Bytes bytes = Image(64, {{NationalPowerKind(), 30, kNationalValues}});
    ui.failProgress = true;

    EXPECT_EQ(RunOn(NationalPowerKind(), bytes, kNationalValues), TSearchOutcome::soFailed);

    EXPECT_EQ(ui.calls, (std::vector<std::string>{"Progress 0", FailedClosing(TFailureKind::ReadFailed)}));
    EXPECT_EQ(failure.reason, "cannot make the progress dialog");
    EXPECT_EQ(ReadBytes(save), bytes);
    EXPECT_FALSE(BackupExists());
}

// A save stream whose close fails once, as a close on a network file system can report a write
// it could not make; the stream's own end closes it.
class FailingCloseStream : public TFileStream {
public:
    using TFileStream::TFileStream;
    void Close() override
    {
        if (std::exchange(failed_, true))
            return TFileStream::Close();
        TFileStream::Close();
        throw EFileStreamError("cannot close \"" + path() + "\": " + std::strerror(EIO), EIO);
    }

private:
    bool failed_ = false;
};

// A close that fails after a good write is still a failure: the record is written, but the user
// is told that the system reported trouble with the file.
TEST_F(SearchRunTest, AFailureToCloseTheSaveAfterAGoodWriteIsStillAFailure)
{
    const Bytes bytes = Image(64, {{NationalPowerKind(), 30, kNationalValues}});
    WriteBytes(save, bytes);
    ui.answers = {ScriptedSearchUi::Change(kNewNationalValues)};
    SpecialStreams files(TFileStream::Mode::OpenReadWrite, Streams<FailingCloseStream>());
    TSearchRun run(ui, nullptr, files);

    EXPECT_EQ(RunAgain(NationalPowerKind(), kNationalValues, &run), TSearchOutcome::soFailed);

    EXPECT_EQ(ReadBytes(save), Planted(bytes, {{NationalPowerKind(), 30, kNewNationalValues}}));
    EXPECT_EQ(ui.calls.back(), FailedClosing(TFailureKind::CloseFailed));
    EXPECT_EQ(failure.kind, TFailureKind::CloseFailed);
}

TEST_F(SearchRunTest, ARunNeedsOneSearchValuePerField)
{
    WriteBytes(save, Filler(64));
    TSearchRun run(ui);
    EXPECT_THROW(run.Run(StatusKind(), save, kNationalValues), std::invalid_argument);
    EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
}  // namespace arcsaga::test
