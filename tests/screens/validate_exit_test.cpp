// Validate on leaving a field of a search screen: the messages at the limits of each range.
#include <QTest>
#include <memory>

#include "platform/mask_edit.h"
#include "screen_fixture.h"
#include "screens/Unit3.h"
#include "screens/Unit8.h"

namespace arcsaga {
namespace {

struct LimitCase {
    const char* name;
    bool status;
    int field;
    QString typed;
    QString message;  // empty: accepted silently
    QString after;  // the field's text afterwards: a refused value gives back the text it had
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase kLimits[] = {
    {"GoldMaximum", false, 0, "9999", "", "9999"},
    {"GoldThreeDigits", false, 0, "999", "", "999 "},
    {"GemsMaximum", false, 1, "999", "", "999"},
    {"ForceMaximum", true, 0, "100", "", "100"},
    {"ForceOverMaximum", true, 0, "101", "値が無効です。有効値は（0～100）です。", "0  "},
    {"LoyaltyOverMaximum", true, 4, "255", "値が無効です。有効値は（0～100）です。", "0  "},
    {"MoraleOverMaximum", true, 6, "101", "値が無効です。有効値は（0～100）です。", "0  "},
    {"TroopsMaximum", true, 5, "1000", "", "1000"},
    {"TroopsOverMaximum", true, 5, "1001", "値が無効です。有効値は（0～1000）です。", "0   "},
    {"ZeroAccepted", true, 1, "0", "", "0  "},
};

class LimitTest : public ScreenTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, LeavingTheFieldChecksItsRange)
{
    const LimitCase& c = GetParam();
    std::unique_ptr<TSearchScreen> screen;
    if (c.status)
        screen = std::make_unique<TForm8>(nullptr);
    else
        screen = std::make_unique<TForm3>(nullptr);
    ShowScreen(*screen);
    auto* edit = screen->findChild<TMaskEdit*>(QStringLiteral("MaskEdit%1").arg(c.field + 1));
    TDialogScript script;
    if (!c.message.isEmpty())
        script.Box();
    TypeInto(edit, c.typed);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(script.Done());
    if (c.message.isEmpty()) {
        EXPECT_TRUE(script.Boxes().empty());
    } else {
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
    TForm8 status(nullptr);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(status.findChild<TMaskEdit*>(QStringLiteral("MaskEdit%1").arg(i))->Text(),
                  i == 6 ? QStringLiteral("0   ") : QStringLiteral("0  "))
            << i;
    TForm3 power(nullptr);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(power.findChild<TMaskEdit*>(QStringLiteral("MaskEdit%1").arg(i))->Text(),
                  i == 1 ? QStringLiteral("0   ") : QStringLiteral("0  "))
            << i;
}

}  // namespace
}  // namespace arcsaga
