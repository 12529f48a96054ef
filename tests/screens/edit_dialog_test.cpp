// The match edit dialogs on their own: the answers by key and button, the Escape undo, and the
// check of every field before "変更" closes.
#include <QPushButton>
#include <QTest>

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
    EXPECT_EQ(dialog.ShowModal(), GetParam().result);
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
    EXPECT_EQ(dialog.ShowModal(), mdChange);
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, c.message);
    EXPECT_EQ(script.Boxes()[0].caption, QStringLiteral("入力確認"));
    EXPECT_EQ(script.Boxes()[0].icon, QMessageBox::Information);
    EXPECT_EQ(dialog.Texts()[static_cast<std::size_t>(c.field)], std::string(c.field == 5 ? "50  " : "50 "));
}

INSTANTIATE_TEST_SUITE_P(Fields, ChangeCheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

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
