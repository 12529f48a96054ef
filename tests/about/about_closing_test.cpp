// Closing the About box: which keys close it, the title-bar close box, and the stored placement.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <ostream>

#include "about/about_box_fixture.h"
#include "platform/registry.h"
#include "support/dialog_script.h"
#include "support/find_child.h"
#include "support/fresh_store.h"
#include "support/widget_names.h"

namespace arcsaga::test {
namespace {

const QString kKey = QStringLiteral("SOFTWARE\\KVT\\ARCSAGA_E\\Aboutman");

// Shows the box modally; once it is the active modal window, act(box) runs once. A box that act
// leaves open is a stray window to the script: it is closed and the test fails.
void ExecAndAct(TAboutBox& box, const std::function<void(TAboutBox&)>& act)
{
    TDialogScript script;
    script.Then(
        [&box](QWidget* w) {
            return w == &box && QApplication::activeModalWidget() == w && w->isActiveWindow();
        },
        [&box, &act](QWidget*) { act(box); });
    box.exec();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(box.isVisible());
}

struct TCloseCase {
    const char* name;
    std::function<void(TAboutBox&)> close;
};

void PrintTo(const TCloseCase& closeCase, std::ostream* out)
{
    *out << closeCase.name;
}

void PressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

const TCloseCase kCloseCases[] = {
    {"Return", [](TAboutBox&) { PressKey(Qt::Key_Return); }},
    {"Enter", [](TAboutBox&) { PressKey(Qt::Key_Enter); }},
    {"Space", [](TAboutBox&) { PressKey(Qt::Key_Space); }},
    {"ClickOnOk",
     [](TAboutBox& box) { QTest::mouseClick(FindChild<QPushButton>(&box, kAboutOkButton), Qt::LeftButton); }},
    {"TitleBarCloseBox", [](TAboutBox& box) { box.windowHandle()->close(); }},
};

class AboutClosingTest : public AboutBoxTest, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(AboutClosingTest, ClosesAndStoresItsPlacement)
{
    auto box = NewBox();
    QWidget* focus = nullptr;
    ExecAndAct(*box, [&](TAboutBox& shown) {
        focus = QApplication::focusWidget();
        // Moved away from the centre, so that the stored place is the box's own at closing.
        shown.SetLeft(31);
        shown.SetTop(47);
        GetParam().close(shown);
    });
    // Enter and Space act on Button1 because it holds the focus from the start.
    EXPECT_EQ(focus, FindChild<QPushButton>(box.get(), kAboutOkButton));
    const QRect stored = StoredPlacement(QStringLiteral("Aboutman")).value_or(QRect());
    EXPECT_EQ(stored.topLeft(), QPoint(31, 47));
    EXPECT_GE(stored.width(), 344) << "the outer width holds the client's";
    EXPECT_GE(stored.height(), 302);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, AboutClosingTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

using AboutEscapeTest = AboutBoxTest;

TEST_F(AboutEscapeTest, EscapeLeavesTheBoxOpen)
{
    auto box = NewBox();
    bool openAfterEscape = false;
    bool storedAfterEscape = true;
    ExecAndAct(*box, [&](TAboutBox& shown) {
        PressKey(Qt::Key_Escape);
        QCoreApplication::processEvents();  // a close queued by the key would happen here
        openAfterEscape = shown.isVisible();
        storedAfterEscape = TRegistry().OpenKey(kKey, false);
        FindChild<QPushButton>(&shown, kAboutOkButton)->click();
    });
    EXPECT_TRUE(openAfterEscape) << "Button1 is not the cancel button";
    EXPECT_FALSE(storedAfterEscape);
}

using AboutPlacementTest = AboutBoxTest;

TEST_F(AboutPlacementTest, NextBoxOpensWhereTheLastOneClosed)
{
    auto first = NewBox();
    ExecAndAct(*first, [](TAboutBox& shown) {
        shown.SetLeft(61);
        shown.SetTop(73);
        shown.close();
    });
    first.reset();

    // A box of another screen: both search screens share the key.
    QWidget otherScreen;
    const auto secondForm = MakeForm<TAboutBox>(&otherScreen);
    TAboutBox& second = *secondForm;
    QPoint shownAt;
    ExecAndAct(second, [&](TAboutBox& shown) {
        shownAt = QPoint(shown.Left(), shown.Top());
        shown.close();
    });
    EXPECT_EQ(shownAt, QPoint(61, 73)) << "restored, not centred";
}

}  // namespace
}  // namespace arcsaga::test
