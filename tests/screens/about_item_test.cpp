// "About..." of every search screen: the About box opens modally, owned by the screen, and is
// gone again once it has been closed.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "about/about_box.h"
#include "patch/record_kind.h"
#include "screen_fixture.h"
#include "screens/search_screen.h"

namespace arcsaga::test {
namespace {

// A screen whose "About..." is not connected, opens a box of no owner or a modeless one, or
// keeps the closed box alive fails its kind's row.
TEST_F(ScreenTest, AboutItemOfEverySearchScreenOpensTheAboutBoxModallyOverIt)
{
    for (const TRecordKind& kind : RecordKinds()) {
        SCOPED_TRACE(std::string(kind.key));
        const TFormPtr<TSearchScreen> screen = NewSearchScreen(kind, nullptr);
        ShowActive(*screen);
        bool ownedByScreen = false;
        bool modal = false;
        TDialogScript script;
        script.Then(Is<TAboutBox>(), [&](QWidget* w) {
            ownedByScreen = w->parentWidget() == screen.get();
            modal = QApplication::activeModalWidget() == w;
            QTest::mouseClick(Button(w, kAboutOkButton), Qt::LeftButton);
        });
        FindChild<QAction>(screen.get(), kAboutItem)->trigger();
        EXPECT_TRUE(script.Done()) << "the About box came up";
        EXPECT_TRUE(ownedByScreen);
        EXPECT_TRUE(modal);
        EXPECT_EQ(screen->findChild<TAboutBox*>(), nullptr) << "destroyed once closed";
        screen->close();
    }
}

}  // namespace
}  // namespace arcsaga::test
