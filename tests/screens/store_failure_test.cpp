// A settings file that cannot be written, met during a real change: the closing message comes
// first and alone, then the one notice of the run, whatever else closes afterwards.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "platform/mask_edit.h"
#include "platform/registry.h"
#include "screen_fixture.h"
#include "screens/search_screen.h"
#include "screens/edit_dialog.h"
#include "support/notice_marker.h"

namespace arcsaga::test {
namespace {

// The edit dialog's close failed to store its placement and showed its error box right after
// "変更", before the closing message, so the user could think the change had failed.
TEST_F(ScreenTest, AFailedStoreIsToldAfterTheClosingMessageOfAChangeAndOnlyOnce)
{
    QFile blocker(Path(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TRegistry::SetStoreFile(Path(QStringLiteral("blocked/settings.ini")));

    const QString save = WriteFile(QStringLiteral("avsave01.dat"), WithNationalRecord(2048, 600));
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    TypeNationalSearch(&screen);
    screen.SetFileName(save);

    TDialogScript script;
    script.Then(Is<TEditDialog>(), [](QWidget* dialog) {
        ASSERT_TRUE(Activate(dialog));
        TypeInto(Field(dialog, 0), QStringLiteral("777"));
        QTest::keyClick(Field(dialog, 0), Qt::Key_Return);
    });
    script.Box();  // the closing message
    script.Box();  // then the notice
    QTest::mouseClick(Button(&screen, kSearchButton), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }));

    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_TRUE(script.Boxes()[0].text.startsWith(QStringLiteral("書き換え処理は正常に終了しました。\n")));
    EXPECT_TRUE(
        script.Boxes()[1].text.startsWith(QStringLiteral("ウィンドウの位置を保存できませんでした。\n")))
        << script.Boxes()[1].text.toStdString();
    EXPECT_EQ(script.Boxes()[1].icon, QMessageBox::Warning);

    // Closing the search screen fails to store too, silently this time: a notice of it would
    // come before the marker.
    screen.close();
    script.Box();
    PostNoticeMarker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }));
    ASSERT_EQ(script.Boxes().size(), 3u) << "no further box";
    EXPECT_EQ(script.Boxes()[2].text, NoticeMarkerText());
}

}  // namespace
}  // namespace arcsaga::test
