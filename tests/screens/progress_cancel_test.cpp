// Cancelling a long scan through the real progress dialog: only a left click on "中止", or Return,
// Enter or Space while it has the focus, counts; other input during the scan is dropped.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "platform/cursor_guard.h"
#include "platform/mask_edit.h"
#include "savefile/sparse_copy.h"
#include "screen_fixture.h"
#include "screens/edit_dialog.h"
#include "screens/progress_dialog.h"
#include "screens/search_screen.h"

namespace arcsaga::test {
namespace {

// Large enough for many slices of the scan, so a press sent at the first poll comes mid-scan.
constexpr int kLongFile = 8 << 20;

struct PressCase {
    const char* name;
    // The input sent while the scan runs; the search screen is given to reach its own button.
    std::function<void(TProgressDialog*, TSearchScreen*)> press;
    bool cancels;
};
void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.name;
}

// Where a press is sent: straight to the widget, or to its window the way the window system's
// events come (the window first, which hands the event to its widget), as a real click does.
QWindow* WindowOf(QWidget* widget)
{
    return widget->window()->windowHandle();
}
QPoint CentreInWindow(QWidget* widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

const PressCase kPresses[] = {
    {"LeftClick",
     [](TProgressDialog* p, TSearchScreen*) { QTest::mouseClick(p->btnCancel1(), Qt::LeftButton); }, true},
    {"Return", [](TProgressDialog* p, TSearchScreen*) { QTest::keyClick(p->btnCancel1(), Qt::Key_Return); },
     true},
    {"KeypadEnter",
     [](TProgressDialog* p, TSearchScreen*) {
         QTest::keyClick(p->btnCancel1(), Qt::Key_Enter, Qt::KeypadModifier);
     },
     true},
    {"ShiftReturn",
     [](TProgressDialog* p, TSearchScreen*) {
         QTest::keyClick(p->btnCancel1(), Qt::Key_Return, Qt::ShiftModifier);
     },
     true},
    {"Space", [](TProgressDialog* p, TSearchScreen*) { QTest::keyClick(p->btnCancel1(), Qt::Key_Space); },
     true},
    // The road of real input: a filter that judged presses only where the button is the receiver
    // dropped them at the window, which every real event reaches first.
    {"LeftClickThroughTheWindow",
     [](TProgressDialog* p, TSearchScreen*) {
         QTest::mouseClick(WindowOf(p), Qt::LeftButton, {}, CentreInWindow(p->btnCancel1()));
     },
     true},
    {"ReturnThroughTheWindow",
     [](TProgressDialog* p, TSearchScreen*) { QTest::keyClick(WindowOf(p), Qt::Key_Return); }, true},
    {"SpaceThroughTheWindow",
     [](TProgressDialog* p, TSearchScreen*) { QTest::keyClick(WindowOf(p), Qt::Key_Space); }, true},
    // Under load a key can come before Qt has made the progress window the active one: it
    // reaches the window's focused "中止" all the same, and counts.
    {"ReturnBeforeTheWindowIsActive",
     [](TProgressDialog* p, TSearchScreen*) {
         QApplication::setActiveWindow(nullptr);
         QTest::keyClick(WindowOf(p), Qt::Key_Return);
     },
     true},
    {"Escape", [](TProgressDialog* p, TSearchScreen*) { QTest::keyClick(p->btnCancel1(), Qt::Key_Escape); },
     false},
    {"EscapeThroughTheWindow",
     [](TProgressDialog* p, TSearchScreen*) { QTest::keyClick(WindowOf(p), Qt::Key_Escape); }, false},
    {"RightClick",
     [](TProgressDialog* p, TSearchScreen*) { QTest::mouseClick(p->btnCancel1(), Qt::RightButton); }, false},
    {"RightClickThroughTheWindow",
     [](TProgressDialog* p, TSearchScreen*) {
         QTest::mouseClick(WindowOf(p), Qt::RightButton, {}, CentreInWindow(p->btnCancel1()));
     },
     false},
    {"ClickOnPanel",
     [](TProgressDialog* p, TSearchScreen*) { QTest::mouseClick(p->Panel1(), Qt::LeftButton); }, false},
    {"ClickOnPanelThroughTheWindow",
     [](TProgressDialog* p, TSearchScreen*) {
         QTest::mouseClick(WindowOf(p), Qt::LeftButton, {}, CentreInWindow(p->Panel1()));
     },
     false},
    // A title-bar close waits for the end of the run, the progress window's own included.
    {"CloseTheProgressWindow",
     [](TProgressDialog* p, TSearchScreen*) {
         QCloseEvent close;
         QCoreApplication::sendEvent(WindowOf(p), &close);
         EXPECT_TRUE(p->isVisible());
     },
     false},
    {"CloseTheSearchScreen",
     [](TProgressDialog*, TSearchScreen* s) {
         QCloseEvent close;
         QCoreApplication::sendEvent(WindowOf(s), &close);
         EXPECT_TRUE(s->isVisible());
     },
     false},
    // A second press of "検索開始" while the run lasts must not start a second run, whichever way
    // it comes.
    {"SearchAgain",
     [](TProgressDialog*, TSearchScreen* s) { QTest::mouseClick(Button(s, kSearchButton), Qt::LeftButton); },
     false},
    {"SearchAgainThroughItsWindow",
     [](TProgressDialog*, TSearchScreen* s) {
         QPushButton* search = Button(s, kSearchButton);
         QTest::mouseClick(WindowOf(search), Qt::LeftButton, {}, CentreInWindow(search));
     },
     false},
};

class CancelTest : public ScreenTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(CancelTest, OnlyPressesOfTheCancelButtonStopTheScan)
{
    const QByteArray image = Filler(kLongFile);
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), image);
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    screen.SetFileName(save);

    bool sent = false;
    TDialogScript script;
    script.Then([](QWidget* w) { return qobject_cast<TProgressDialog*>(w) && w->isVisible(); },
                [&](QWidget* w) {
                    auto* progress = static_cast<TProgressDialog*>(w);
                    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor) << "the hourglass while the scan runs";
                    EXPECT_LT(progress->ProgressBar1()->value(), 100) << "the press comes mid-scan";
                    EXPECT_TRUE(progress->btnCancel1()->hasFocus()) << "\"中止\" has the focus";
                    GetParam().press(progress, &screen);
                    sent = true;
                });
    script.Box();
    QTest::mouseClick(Button(&screen, kSearchButton), Qt::LeftButton);

    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(sent);
    ASSERT_EQ(script.Boxes().size(), 1u) << "one run, one closing message";
    EXPECT_EQ(script.Boxes()[0].text, GetParam().cancels
                                          ? QStringLiteral("書き換え処理は中止されました。")
                                          : QStringLiteral("書き換え箇所が見つかりませんでした。"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is back after the run";
    EXPECT_EQ(screen.findChild<TProgressDialog*>(), nullptr) << "the run destroyed its dialog";
    EXPECT_EQ(ReadFile(save), image);
}

INSTANTIATE_TEST_SUITE_P(Presses, CancelTest, ::testing::ValuesIn(kPresses),
                         [](const auto& info) { return std::string(info.param.name); });

// After an edit dialog the window manager hands the focus back to the search screen: the progress
// window must take it again, or a Return meant for "中止" during the rest of the run (the backup
// copy after a change; the scan itself is over before the first edit dialog) goes to a window that
// drops it. The save is eight pieces of the backup copy, so that the copy polls between its
// pieces and lasts longer than the script takes to see the window active again and press: with
// two pieces, a copy from the page cache sometimes ended first.
TEST_F(ScreenTest, AfterAChangeTheProgressWindowIsActiveAgainAndReturnThereCancels)
{
    constexpr int kCopiedFile = static_cast<int>(kCopyPiece) * 8;
    const QByteArray image = WithNationalRecord(kCopiedFile, kCopiedFile - 100);
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), image);
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    TypeNationalSearch(&screen);
    screen.SetFileName(save);

    TDialogScript script;
    script.Then(Is<TEditDialog>(), [](QWidget* dialog) {
        ASSERT_TRUE(Activate(dialog));
        TypeInto(Field(dialog, 0), QStringLiteral("1"));
        QTest::keyClick(Field(dialog, 0), Qt::Key_Tab);
        QTest::mouseClick(Button(dialog, kChangeButton), Qt::LeftButton);
    });
    script.Then(
        [](QWidget* w) {
            return qobject_cast<TProgressDialog*>(w) && w->isVisible() && QApplication::activeWindow() == w;
        },
        [](QWidget* w) {
            auto* progress = static_cast<TProgressDialog*>(w);
            EXPECT_TRUE(progress->btnCancel1()->hasFocus()) << "\"中止\" has the focus again";
            QTest::keyClick(progress->windowHandle(), Qt::Key_Return);
        });
    script.Box();
    QTest::mouseClick(Button(&screen, kSearchButton), Qt::LeftButton);

    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, QStringLiteral("書き換え処理は中止されました。"));
    EXPECT_EQ(ReadFile(save), image);
    EXPECT_FALSE(QFileInfo::exists(save + QStringLiteral(".bak"))) << "no backup left of a stopped copy";
}

// The dialog as designed: a title-only tool window, the bar 0..100, "0 %", "中止" focused.
TEST_F(ScreenTest, ProgressDialogAsDesigned)
{
    {
        const auto progressForm = MakeForm<TProgressDialog>(nullptr);
        TProgressDialog& progress = *progressForm;
        EXPECT_EQ(ScreenCursor(), Qt::WaitCursor) << "the hourglass from creation";
        const Qt::WindowFlags flags = progress.windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::Tool));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_EQ(progress.size(), QSize(251, 118));
        EXPECT_EQ(progress.minimumSize(), progress.maximumSize()) << "not resizable";
        EXPECT_EQ(progress.windowModality(), Qt::ApplicationModal)
            << "modal, so that a window manager keeps it in front of the search screen";
        EXPECT_EQ(progress.ProgressBar1()->minimum(), 0);
        EXPECT_EQ(progress.ProgressBar1()->maximum(), 100);
        EXPECT_EQ(progress.Panel1()->text(), QStringLiteral("0 %"));
        EXPECT_EQ(progress.Panel1()->font().pixelSize(), 19);
        EXPECT_EQ(progress.btnCancel1()->text(), QStringLiteral("中止"));
        progress.show();
        ASSERT_TRUE(Activate(&progress));
        EXPECT_TRUE(progress.btnCancel1()->hasFocus());
        progress.hide();
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "destruction restores the cursor";
}

}  // namespace
}  // namespace arcsaga::test
