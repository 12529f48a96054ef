// "About..." of both search screens: the About box opens modally, owned by the screen, and is
// gone again once it has been closed.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "about/Aboutman.h"
#include "screen_fixture.h"
#include "screens/Unit3.h"
#include "screens/Unit8.h"

namespace arcsaga {
namespace {

template <class Screen>
void OpensTheAboutBoxModallyOverTheScreen()
{
    Screen screen(nullptr);
    ScreenTest::ShowScreen(screen);
    bool ownedByScreen = false;
    bool modal = false;
    TDialogScript script;
    script.Then(Is<TfrmAboutMan>(), [&](QWidget* w) {
        ownedByScreen = w->parentWidget() == &screen;
        modal = QApplication::activeModalWidget() == w;
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    screen.template findChild<QAction*>(QStringLiteral("About1"))->trigger();
    EXPECT_TRUE(script.Done()) << "the About box came up";
    EXPECT_TRUE(ownedByScreen);
    EXPECT_TRUE(modal);
    EXPECT_EQ(screen.template findChild<TfrmAboutMan*>(), nullptr) << "destroyed once closed";
    screen.close();
}

TEST_F(ScreenTest, AboutItemOfTheNationalPowerScreenOpensTheAboutBox)
{
    OpensTheAboutBoxModallyOverTheScreen<TForm3>();
}

TEST_F(ScreenTest, AboutItemOfTheStatusScreenOpensTheAboutBox)
{
    OpensTheAboutBoxModallyOverTheScreen<TForm8>();
}

}  // namespace
}  // namespace arcsaga
