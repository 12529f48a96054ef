// A close during a scan, of the search screen or of the progress dialog, waits for the run's end:
// the screens stay, the run ends as it would have. Both ways a close comes: the window manager's
// (the title bar's button) and a close() from the program's own code.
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

struct CloseCase {
    const char* name;
    void (*close)(QWidget*);
};
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

// The title bar's close, sent here to the window itself; and a close() from the program's code,
// which Qt hands to the platform and gets back as a spontaneous close of the window, then of the
// widget: a refusal that let either through would shut the screen in the middle of the scan.
const CloseCase kCloses[] = {
    {"TitleBar", CloseFromTitleBar},
    {"FromCode", [](QWidget* widget) { widget->close(); }},
};

class CloseDuringScanTest : public ScreenTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringScanTest, LeavesTheScreensOpen)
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
                    GetParam().close(screen.get());
                    GetParam().close(progress);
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

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringScanTest, ::testing::ValuesIn(kCloses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
