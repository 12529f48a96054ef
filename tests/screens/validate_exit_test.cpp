// Validate on leaving a field of a search screen: the messages at the limits of each range.
#include <QTest>
#include <memory>

#include "patch/record_kind.h"
#include "platform/mask_edit.h"
#include "screen_fixture.h"
#include "screens/search_screen.h"

namespace arcsaga::test {
namespace {

struct LimitCase {
    const char* name;
    const TRecordKind* kind;
    int field;
    QString typed;
    QString message;  // empty: accepted silently
    QString after;    // the field's text afterwards: a refused value gives back the text it had
};
void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

const LimitCase kLimits[] = {
    {"GoldMaximum", &NationalPowerKind(), 0, "9999", "", "9999"},
    {"GoldThreeDigits", &NationalPowerKind(), 0, "999", "", "999 "},
    {"GemsMaximum", &NationalPowerKind(), 1, "999", "", "999"},
    {"ForceMaximum", &StatusKind(), 0, "100", "", "100"},
    {"ForceOverMaximum", &StatusKind(), 0, "101", "値が無効です。有効値は（0～100）です。", "0  "},
    {"LoyaltyOverMaximum", &StatusKind(), 4, "255", "値が無効です。有効値は（0～100）です。", "0  "},
    {"MoraleOverMaximum", &StatusKind(), 6, "101", "値が無効です。有効値は（0～100）です。", "0  "},
    {"TroopsMaximum", &StatusKind(), 5, "1000", "", "1000"},
    {"TroopsOverMaximum", &StatusKind(), 5, "1001", "値が無効です。有効値は（0～1000）です。", "0   "},
    {"ZeroAccepted", &StatusKind(), 1, "0", "", "0  "},
};

class LimitTest : public ScreenTest, public ::testing::WithParamInterface<LimitCase> {};

// A value at the limit refused, one beyond it let through, or a refused value left in the field
// fails its row. A box where none is due is a stray one to the script: it is closed, recorded in
// Boxes() and fails the test.
TEST_P(LimitTest, LeavingTheFieldChecksItsRange)
{
    const LimitCase& c = GetParam();
    const TFormPtr<TSearchScreen> screen = NewSearchScreen(*c.kind, nullptr);
    ShowActive(*screen);
    TMaskEdit* edit = Field(screen.get(), c.field);
    TDialogScript script;
    if (!c.message.isEmpty())
        script.Box();
    TypeInto(edit, c.typed);
    QTest::keyClick(edit, Qt::Key_Tab);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(script.Boxes().empty()) << "no message for a value in range";
    } else {
        ASSERT_TRUE(script.Done()) << "the message came";
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, c.message);
        EXPECT_EQ(script.Boxes()[0].caption, QStringLiteral("入力確認"));
    }
    EXPECT_EQ(edit->Text(), c.after);
    if (c.message.isEmpty()) {
        EXPECT_NE(QApplication::focusWidget(), edit) << "an accepted value lets the focus go";
    } else {
        // The box took the activation; the screen's own focus is back in the field.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->focusWidget() == edit; }))
            << "a refused value keeps the focus in its field";
        ASSERT_TRUE(Activate(screen.get()));
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), c.after) << "selected, so that typing replaces it";
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, LimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// Initial texts: "0" and two blanks; the four-place fields (troops, gold) "0" and three.
TEST_F(ScreenTest, SearchFieldsStartAtZero)
{
    const auto statusForm = MakeForm<TSearchScreen>(nullptr, StatusKind());
    TSearchScreen& status = *statusForm;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Field(&status, i)->Text(), i == 5 ? QStringLiteral("0   ") : QStringLiteral("0  ")) << i;
    const auto powerForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& power = *powerForm;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Field(&power, i)->Text(), i == 0 ? QStringLiteral("0   ") : QStringLiteral("0  ")) << i;
}

}  // namespace
}  // namespace arcsaga::test
