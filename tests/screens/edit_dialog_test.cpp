// The match edit dialogs on their own: the answers by key and button, the Escape undo, and the
// check of every field before "変更" closes.
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "image_candidates.h"
#include "patch/record_kind.h"
#include "patch/search_ui.h"
#include "platform/mask_edit.h"
#include "screen_fixture.h"
#include "screens/edit_dialog.h"

namespace arcsaga::test {
namespace {

const std::vector<std::uint16_t> kStatusWords{100, 7, 0, 65, 1, 1000, 42};

struct AnswerCase {
    const char* name;
    std::function<void(QWidget*)> keys;  // what the user does in the open dialog
    int result;                          // a TMatchDecision
};
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

void Keys(QWidget* dialog, std::initializer_list<Qt::Key> keys)
{
    for (Qt::Key key : keys)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, key);
}

const AnswerCase kAnswers[] = {
    {"EnterAtOnceChanges", [](QWidget* d) { Keys(d, {Qt::Key_Return}); }, mdChange},
    {"EscapeSkips", [](QWidget* d) { Keys(d, {Qt::Key_Escape}); }, mdSkip},
    {"TabToSkipThenEnter",
     [](QWidget* d) {
         Keys(d, {Qt::Key_Tab, Qt::Key_Return});
     },
     mdSkip},
    {"TabTabToAbortThenEnter",
     [](QWidget* d) {
         Keys(d, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return});
     },
     mdAbort},
    {"EnterInAFieldChanges",
     [](QWidget* d) {
         Field(d, 3)->setFocus();
         Keys(d, {Qt::Key_Return});
     },
     mdChange},
    {"SkipButton", [](QWidget* d) { QTest::mouseClick(Button(d, kSkipButton), Qt::LeftButton); }, mdSkip},
    {"AbortButton", [](QWidget* d) { QTest::mouseClick(Button(d, kAbortButton), Qt::LeftButton); }, mdAbort},
    {"TitleBarClose", [](QWidget* d) { d->close(); }, mdAbort},
    // The first Escape in a changed field only puts its text back; the second skips.
    {"EscapeUndoesThenSkips",
     [](QWidget* d) {
         TypeInto(Field(d, 0), QStringLiteral("5"));
         Keys(d, {Qt::Key_Escape});
         EXPECT_TRUE(d->isVisible());
         EXPECT_EQ(Field(d, 0)->Text(), QStringLiteral("100"));
         Keys(d, {Qt::Key_Escape});
     },
     mdSkip},
};

class AnswerTest : public ScreenTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, ModalResultOfEachAnswer)
{
    const auto dialogForm = MakeForm<TEditDialog>(nullptr, StatusKind());
    TEditDialog& dialog = *dialogForm;
    dialog.Fill(kStatusWords);
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        EXPECT_EQ(QApplication::focusWidget(), Button(d, kChangeButton));
        GetParam().keys(d);
    });
    EXPECT_EQ(dialog.exec(), GetParam().result);
    ASSERT_TRUE(script.Done());
    if (GetParam().result == mdChange) {
        const std::vector<std::string> texts = dialog.Texts();
        const std::vector<std::string> unchanged{"100", "7  ", "0  ", "65 ", "1  ", "1000", "42 "};
        EXPECT_EQ(texts, unchanged) << "the words as found, with the fields' blanks";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

struct CheckCase {
    const char* name;
    int field;
    QString typed;  // typed and confirmed with Enter at once, the focus still in the field
    QString message;
    QString after;  // the field's text while the dialog stays open
};
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// A refused value gives the field back the record's value it showed, never a 0 that one more
// Enter would write over the record.
const CheckCase kChecks[] = {
    {"ForceOutOfRange", 0, "101", "値が無効です。有効値は（0～100）です。", "100"},
    {"TroopsOutOfRange", 5, "1001", "値が無効です。有効値は（0～1000）です。", "1000"},
    {"MoraleOutOfRange", 6, "999", "値が無効です。有効値は（0～100）です。", "42 "},
    {"TroopsEmpty", 5, "", "値が無効です。有効値は（0～1000）です。", "1000"},
};

class ChangeCheckTest : public ScreenTest, public ::testing::WithParamInterface<CheckCase> {};

// "変更" checks every field before closing: a bad one shows its message and keeps the dialog
// open with the focus there; a good value then closes it.
TEST_P(ChangeCheckTest, BadFieldKeepsTheDialogOpen)
{
    const CheckCase& c = GetParam();
    const auto dialogForm = MakeForm<TEditDialog>(nullptr, StatusKind());
    TEditDialog& dialog = *dialogForm;
    dialog.Fill(kStatusWords);
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        TypeInto(Field(d, c.field), c.typed);
        if (c.typed.isEmpty())
            QTest::keyClick(Field(d, c.field), Qt::Key_Delete);
        QTest::keyClick(Field(d, c.field), Qt::Key_Return);
    });
    script.Box();
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Field(d, c.field)->Text(), c.after);
        ASSERT_TRUE(Activate(d));
        EXPECT_EQ(QApplication::focusWidget(), Field(d, c.field));
        TypeInto(Field(d, c.field), QStringLiteral("50"));
        QTest::keyClick(Field(d, c.field), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), mdChange);
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, c.message);
    EXPECT_EQ(script.Boxes()[0].caption, QStringLiteral("入力確認"));
    EXPECT_EQ(script.Boxes()[0].icon, QMessageBox::Information);
    EXPECT_EQ(dialog.Texts()[static_cast<std::size_t>(c.field)], std::string(c.field == 5 ? "50  " : "50 "));
}

INSTANTIATE_TEST_SUITE_P(Fields, ChangeCheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// The keyboard road of both kinds: Tab three times from 変更 (past スキップ and 書き換え中止) into
// the first field, a new value typed into each field with Tab after it, and Return where the
// last Tab landed, which is 変更: the new values are the answer. A Tab stop after the last field
// (一覧 once was) takes that Return, and the change is never written.
struct RoadCase {
    const TRecordKind* kind;
    std::vector<std::uint16_t> found;
    QStringList typed;
    std::vector<std::string> texts;  // what the run reads, with the fields' blanks
};
void PrintTo(const RoadCase& c, std::ostream* os)
{
    *os << c.kind->key;
}

const RoadCase kRoads[] = {
    {&NationalPowerKind(), {720, 340, 75, 12}, {"999", "340", "99", "12"}, {"999 ", "340", "99 ", "12 "}},
    {&StatusKind(),
     {87, 64, 92, 45, 78, 850, 66},
     {"100", "64", "92", "45", "100", "1000", "66"},
     {"100", "64 ", "92 ", "45 ", "100", "1000", "66 "}},
};

class KeyboardRoadTest : public ScreenTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(KeyboardRoadTest, TabThriceNewValuesTabReturnChanges)
{
    const RoadCase& c = GetParam();
    const auto dialogForm = MakeForm<TEditDialog>(nullptr, *c.kind);
    TEditDialog& dialog = *dialogForm;
    // As a run shows a match of two: with its candidates, so that 一覧 is enabled.
    const TImageCandidates candidates(QByteArray(256, '\0'), {128, 0}, c.kind->layout.length);
    TMatchPrompt match;
    match.words = c.found;
    match.position = 128;
    match.count = 2;
    match.candidates = &candidates;
    dialog.ShowMatch(match);
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        ASSERT_TRUE(Button(d, "Button4")->isEnabled()) << "一覧";
        Keys(d, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab});
        for (int i = 0; i < c.typed.size(); ++i) {
            ASSERT_EQ(QApplication::focusWidget(), Field(d, i)) << "field " << i;
            QTest::keyClicks(QApplication::focusWidget(), c.typed[i]);  // Tab selected the whole value
            Keys(d, {Qt::Key_Tab});
        }
        EXPECT_EQ(QApplication::focusWidget(), Button(d, kChangeButton)) << "after the last field";
        Keys(d, {Qt::Key_Return});
    });
    EXPECT_EQ(dialog.exec(), mdChange);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(dialog.Texts(), c.texts);
    EXPECT_TRUE(script.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, KeyboardRoadTest, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.kind->key); });

// スキップ and 書き換え中止 answer without a value, so they never check a field: the focus goes to
// them from a field that holds a value out of range (the record's own 家畜 3862) or no number at
// all, without a message, and they answer at the first press. Once the same
// field with the file's 3862 trapped the mouse: every click on スキップ or 書き換え中止 showed
// the message again and only Escape got out. 変更 still refuses the value.
struct NoValueCase {
    const char* name;
    std::function<void(QWidget*)> act;
    int result;
    QStringList messages;  // the boxes shown, in order
};
void PrintTo(const NoValueCase& c, std::ostream* os)
{
    *os << c.name;
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

const QString kLivestockRange = QStringLiteral("値が無効です。有効値は（0～999）です。");

const NoValueCase kNoValueAnswers[] = {
    {"ClickIntoTheFileOwnValueThenSkip",
     [](QWidget* d) {
         Click(Field(d, 2));
         Click(Button(d, kSkipButton));
     },
     mdSkip,
     {}},
    {"ClickIntoTheFileOwnValueThenAbort",
     [](QWidget* d) {
         Click(Field(d, 2));
         Click(Button(d, kAbortButton));
     },
     mdAbort,
     {}},
    {"AFieldEmptiedThenAbort",  // the mask would hold the focus for any other control
     [](QWidget* d) {
         TypeInto(Field(d, 2), QString());
         QTest::keyClick(Field(d, 2), Qt::Key_Delete);
         Click(Button(d, kAbortButton));
     },
     mdAbort,
     {}},
    {"ShiftTabFromTheFirstFieldToAbortThenEnter",
     [](QWidget* d) {
         Click(Field(d, 0));
         QTest::keyClick(Field(d, 0), Qt::Key_Tab, Qt::ShiftModifier);
         EXPECT_EQ(QApplication::focusWidget(), Button(d, kAbortButton));
         Keys(d, {Qt::Key_Return});
     },
     mdAbort,
     {}},
    {"ChangeStillRefusesTheFileOwnValue",
     [](QWidget* d) {
         Click(Field(d, 2));
         Click(Button(d, kChangeButton));
         QTest::qWait(0);
         EXPECT_TRUE(d->isVisible()) << "変更 kept the dialog open";
         EXPECT_TRUE(QTest::qWaitFor([&] { return d->focusWidget() == Field(d, 2); }));
         Click(Button(d, kSkipButton));
     },
     mdSkip,
     {kLivestockRange}},
};

class NoValueAnswerTest : public ScreenTest, public ::testing::WithParamInterface<NoValueCase> {};

TEST_P(NoValueAnswerTest, AnswersWithoutCheckingAField)
{
    const NoValueCase& c = GetParam();
    const auto dialogForm = MakeForm<TEditDialog>(nullptr, NationalPowerKind());
    TEditDialog& dialog = *dialogForm;
    dialog.Fill({12000, 340, 3862, 12});  // gold and livestock beyond their ranges, as a "?" search finds
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        c.act(d);
    });
    for (int i = 0; i < c.messages.size(); ++i) script.Box();
    EXPECT_EQ(dialog.exec(), c.result);
    EXPECT_TRUE(script.Done());
    QStringList shown;
    for (const TSeenBox& box : script.Boxes()) shown << box.text;
    EXPECT_EQ(shown, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Answers, NoValueAnswerTest, ::testing::ValuesIn(kNoValueAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// A field left for スキップ or 書き換え中止 was never left: coming back and then leaving it for a
// field still checks it, and a refused value goes back to the text the field had before it was
// changed, not to the one it held when the focus came back.
TEST_F(ScreenTest, AFieldPassedToAnAnswerWithoutValueIsStillCheckedWhenLeftForAnother)
{
    const auto dialogForm = MakeForm<TEditDialog>(nullptr, StatusKind());
    TEditDialog& dialog = *dialogForm;
    dialog.Fill(kStatusWords);
    QString afterRefusal;
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        TypeInto(Field(d, 0), QStringLiteral("101"));
        QTest::keyClick(Field(d, 0), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), Button(d, kAbortButton)) << "no message held the focus";
        Keys(d, {Qt::Key_Tab, Qt::Key_Tab});  // back into 武力, then on to 知力
    });
    script.Box();
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->focusWidget() == Field(d, 0); })) << "held in 武力";
        afterRefusal = Field(d, 0)->Text();
        d->close();
    });
    EXPECT_EQ(dialog.exec(), mdAbort);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, QStringLiteral("値が無効です。有効値は（0～100）です。"));
    EXPECT_EQ(afterRefusal, QStringLiteral("100")) << "the record's value, not the refused 101";
}

// The national-power dialog as designed: blank fields (gold four places), then filled in plain
// decimal.
TEST_F(ScreenTest, NationalPowerDialogFillsInPlainDecimal)
{
    const auto dialogForm = MakeForm<TEditDialog>(nullptr, NationalPowerKind());
    TEditDialog& dialog = *dialogForm;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Field(&dialog, i)->Text(), i == 0 ? QStringLiteral("    ") : QStringLiteral("   ")) << i;
    dialog.Fill({9999, 7, 0, 256});
    EXPECT_EQ(Field(&dialog, 0)->Text(), QStringLiteral("9999"));
    EXPECT_EQ(Field(&dialog, 1)->Text(), QStringLiteral("7  "));
    EXPECT_EQ(Field(&dialog, 3)->Text(), QStringLiteral("256"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ARCVALE SAGA ～ミレナ覚醒～"));
}

}  // namespace
}  // namespace arcsaga::test
