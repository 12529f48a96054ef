// A title-bar close during a scan (the window manager's close of the search screen or of the
// progress dialog) waits for the run's end: the screens stay, the run ends as it would have.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include "screen_fixture.h"
#include "screens/progress_dialog.h"
#include "screens/search_screen.h"

namespace arcsaga::test {
namespace {

// What the platform delivers when the title bar's close button is pressed: a close event to the
// window, which Qt passes on to its widget.
void CloseFromTitleBar(QWidget* widget)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(widget->windowHandle(), &close);
}

TEST_F(ScreenTest, ATitleBarCloseDuringTheScanLeavesTheScreensOpen)
{
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), Filler(8 << 20));
    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    ShowActive(*screen);
    screen->SetFileName(save);
    bool screenStayed = false;
    bool progressStayed = false;
    TDialogScript script;
    script.Then([](QWidget* w) { return qobject_cast<TProgressDialog*>(w) && w->isVisible(); },
                [&](QWidget* progress) {
                    ASSERT_NE(screen->windowHandle(), nullptr);
                    ASSERT_NE(progress->windowHandle(), nullptr);
                    CloseFromTitleBar(screen.get());
                    CloseFromTitleBar(progress);
                    QTest::qWait(50);  // the scan goes on polling meanwhile
                    screenStayed = screen->isVisible();
                    progressStayed = progress->isVisible();
                });
    script.Box();
    QTest::mouseClick(Button(screen.get(), kSearchButton), Qt::LeftButton);
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(screenStayed) << "the search screen stayed during the scan";
    EXPECT_TRUE(progressStayed) << "and the progress dialog";
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, QStringLiteral("書き換え箇所が見つかりませんでした。"))
        << "the scan ran to its end";
    EXPECT_TRUE(screen->isVisible()) << "and is still there after it";
}

}  // namespace
}  // namespace arcsaga::test
