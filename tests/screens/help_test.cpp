// The help of the search screens: the page named after the executable, shown at its first topic
// in a help window owned by the main menu; a missing page reported plainly.
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTextBrowser>

#include "platform/main_form.h"
#include "platform/help_viewer.h"
#include "screen_fixture.h"
#include "screens/search_screen.h"

namespace arcsaga::test {
namespace {

TEST_F(ScreenTest, ScreenNamesTheHelpPageAfterTheExecutable)
{
    // The screen names the page when it is made.
    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    EXPECT_EQ(QFileInfo(HelpFile()).fileName(), exe.completeBaseName() + QStringLiteral(".html"));
    EXPECT_EQ(QFileInfo(HelpFile()).absolutePath(), exe.absolutePath());
}

TEST_F(ScreenTest, HelpShowsTheFirstTopicInAWindowOfTheMainMenu)
{
    QWidget mainMenu;
    SetMainForm(&mainMenu);
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    // The program's own page, put where this test program would look for its own.
    const QString page = Path(QStringLiteral("help.html"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ARCSAGA_SOURCE_DIR "/resources/arcsaga-patch.html"), page));
    SetHelpFile(page);
    TDialogScript none;  // a box now is a stray one: closed, recorded, and a failure
    screen.Help01Click();
    EXPECT_TRUE(none.Boxes().empty()) << "the page was found";
    auto* window = FindChild<QDialog>(&mainMenu, "HelpWindow");  // the help window belongs to the main menu
    EXPECT_TRUE(window->isVisible());
    auto* browser = window->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().fragment(), HelpContextAnchor(1));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("バックアップ")));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral(".bak")));
    screen.Help01Click();
    EXPECT_EQ(mainMenu.findChildren<QDialog*>(QStringLiteral("HelpWindow")).size(), 1) << "reused";
    window->close();
    SetMainForm(nullptr);
}

TEST_F(ScreenTest, MissingHelpPageIsReported)
{
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    SetHelpFile(Path(QStringLiteral("absent.html")));
    TDialogScript script;
    script.Box();
    screen.Help01Click();
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_TRUE(script.Boxes()[0].text.contains(QStringLiteral("absent.html")));
}

}  // namespace
}  // namespace arcsaga::test
