// What the fields of both kinds of screen keep: a click into a field selects its value so typing
// replaces it, a refused value gives back the one the user came in with and keeps the focus, and
// each field names its label and range for assistive tools and in its tooltip.
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "patch/record_layout.h"
#include "platform/mask_edit.h"
#include "kind_screen_cases.h"
#include "screen_fixture.h"
#include "screens/search_screen.h"
#include "screens/edit_dialog.h"

namespace arcsaga::test {
namespace {

void ClickAt(TMaskEdit* edit, int x)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
}

// Runs `act` on the edit dialog once it is up and active, while it is shown modally.
void WithDialog(TEditDialog& dialog, const std::function<void(QWidget*)>& act)
{
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        EXPECT_TRUE(Activate(d));
        act(d);
    });
    dialog.exec();
    EXPECT_TRUE(script.Done());
}

// On a search screen: "56", a click on the field, then 7 once gave "76" (overwrite at the click),
// and a click into the blank part then typing gave nothing. Both now replace the value.
TEST_F(ScreenTest, AClickIntoASearchFieldThenTypingReplacesTheValue)
{
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, StatusKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    TMaskEdit* force = Field(&screen, 0);
    TypeInto(force, QStringLiteral("56"));
    QTest::keyClick(force, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), force);

    ClickAt(force, 3);  // on the first digit
    QTest::keyClicks(force, QStringLiteral("7"));
    EXPECT_EQ(force->Text(), QStringLiteral("7  "));

    QTest::keyClick(force, Qt::Key_Tab);
    TMaskEdit* troops = Field(&screen, 5);
    ClickAt(troops, troops->width() - 3);  // in the blank part after "0"
    QTest::keyClicks(troops, QStringLiteral("850"));
    EXPECT_EQ(troops->Text(), QStringLiteral("850 "));
}

// The same in an edit dialog, whose fields hold the record's values.
TEST_F(ScreenTest, AClickIntoAnEditFieldThenTypingReplacesTheValue)
{
    const auto dialogForm = MakeForm<TEditDialog>(nullptr, NationalPowerKind());
    TEditDialog& dialog = *dialogForm;
    dialog.Fill({9999, 56, 0, 256});
    WithDialog(dialog, [](QWidget* d) {
        ClickAt(Field(d, 1), 3);
        QTest::keyClicks(Field(d, 1), QStringLiteral("7"));
        EXPECT_EQ(Field(d, 1)->Text(), QStringLiteral("7  "));
        ClickAt(Field(d, 3), Field(d, 3)->width() - 3);
        QTest::keyClicks(Field(d, 3), QStringLiteral("12"));
        EXPECT_EQ(Field(d, 3)->Text(), QStringLiteral("12 "));
        d->close();
    });
}

// A value out of range shows its message, then the field goes back to the value it had when the
// user entered it, selected, with the focus kept there: a 0 put in on the user's behalf was one
// Enter away from being written over the record's real value.
struct FallbackCase {
    const char* name;
    bool editDialog;
    bool leaveByClick;  // on the screen's first button: it must not fire
};
void PrintTo(const FallbackCase& c, std::ostream* os)
{
    *os << c.name;
}

const FallbackCase kFallbacks[] = {
    {"SearchScreenByTab", false, false},
    {"SearchScreenByClick", false, true},
    {"EditDialogByTab", true, false},
    {"EditDialogByClick", true, true},
};

class FallbackTest : public ScreenTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackTest, ARefusedValueGivesBackTheValueTheUserCameInWith)
{
    const FallbackCase& c = GetParam();
    const QString message = QStringLiteral("値が無効です。有効値は（0～100）です。");
    TFormPtr<TForm> form;
    if (c.editDialog) {
        auto dialog = MakeForm<TEditDialog>(nullptr, StatusKind());
        dialog->Fill({100, 42, 0, 65, 1, 1000, 7});
        form = std::move(dialog);
    } else {
        form = MakeForm<TSearchScreen>(nullptr, StatusKind());
    }
    TDialogScript script;
    int clicks = 0;
    QPushButton* button1 = Button(form.get(), c.editDialog ? kChangeButton : kSearchButton);
    QObject::connect(button1, &QPushButton::clicked, [&clicks] { ++clicks; });
    const auto act = [&](QWidget* f) {
        TMaskEdit* intelligence = Field(f, 1);
        if (!c.editDialog) {
            TypeInto(intelligence, QStringLiteral("42"));  // the value the user comes back to
            QTest::keyClick(intelligence, Qt::Key_Tab);
        }
        ClickAt(intelligence, 3);
        QTest::keyClicks(intelligence, QStringLiteral("101"));
        if (c.leaveByClick)
            QTest::mouseClick(button1, Qt::LeftButton);
        else
            QTest::keyClick(intelligence, Qt::Key_Tab);
    };
    const auto check = [&] {
        TMaskEdit* intelligence = Field(form.get(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->focusWidget() == intelligence; }))
            << "the focus stays in the field";
        ASSERT_TRUE(Activate(form.get()));
        EXPECT_EQ(QApplication::focusWidget(), intelligence);
        EXPECT_EQ(intelligence->Text(), QStringLiteral("42 ")) << "not 0";
        EXPECT_EQ(intelligence->selectedText(), QStringLiteral("42 "));
        EXPECT_EQ(clicks, 0) << "the click that left the field did not press the button";
        EXPECT_TRUE(form->isVisible());
    };
    if (c.editDialog) {
        script.Then(Is<TEditDialog>(), [&](QWidget* d) {
            ASSERT_TRUE(Activate(d));
            act(d);
        });
        script.Box();
        script.Then(Is<TEditDialog>(), [&](QWidget*) {
            check();
            form->close();
        });
        form->exec();
    } else {
        script.Box();
        ShowActive(*form);
        act(form.get());
        check();
    }
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, message);
    EXPECT_EQ(script.Boxes()[0].caption, QStringLiteral("入力確認"));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, FallbackTest, ::testing::ValuesIn(kFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

// Each field is named by its label and tells its range, on all four screens with fields; a
// search field also tells that "?" stands for a value the user does not know, and takes it, while
// an edit dialog's field, which must hold a number to write, does not.
TEST_F(ScreenTest, EachFieldIsNamedByItsLabelAndShowsItsRange)
{
    for (const KindScreenCase& c : KindScreenCases()) {
        SCOPED_TRACE(c.Name());
        const TFormPtr<TFieldForm> screen = c.Make();
        const TRecordLayout& layout = c.kind->layout;
        const bool search = !c.editDialog;
        for (std::size_t i = 0; i < layout.count(); ++i) {
            SCOPED_TRACE(layout.fields[i].label);
            TMaskEdit* edit = Field(screen.get(), static_cast<int>(i));
            EXPECT_EQ(edit->accessibleName(), QString::fromStdString(layout.fields[i].label));
            const QString range = QStringLiteral("0～%1").arg(layout.fields[i].maximum);
            EXPECT_EQ(edit->toolTip(), search ? range + QStringLiteral("、わからない値は ?") : range);
            EXPECT_EQ(edit->AcceptsUnknown(), search);
        }
    }
    const auto powerSearch = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    const auto statusSearch = MakeForm<TSearchScreen>(nullptr, StatusKind());
    EXPECT_EQ(Field(powerSearch.get(), 0)->toolTip(), QStringLiteral("0～9999、わからない値は ?"));
    EXPECT_EQ(Field(statusSearch.get(), 5)->toolTip(), QStringLiteral("0～1000、わからない値は ?"));
}

}  // namespace
}  // namespace arcsaga::test
