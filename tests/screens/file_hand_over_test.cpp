// A file handed over by a later start ("open with" while the program runs): the open search
// screen chooses it and says so in its status bar; without one the next screen opens with it;
// during a search it waits for the search's end, so that the run and the screen keep one file.
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "platform/last_save.h"
#include "screen_fixture.h"
#include "screens/file_hand_over.h"
#include "screens/handed_file.h"
#include "screens/progress_dialog.h"
#include "screens/search_screen.h"

namespace arcsaga::test {
namespace {

const QString kChosenNote =
    QStringLiteral("別に起動されたプログラムから渡されたファイル avsave02.dat を選びました");

TEST_F(ScreenTest, TheOpenSearchScreenChoosesAFileHandedOver)
{
    const QString first = WriteFile(QStringLiteral("avsave01.dat"), Filler(64));
    const QString handed = WriteFile(QStringLiteral("avsave02.dat"), Filler(64));
    RememberSave(first);
    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    ShowActive(*screen);
    ASSERT_EQ(screen->FileName(), first);

    HandOverFile(handed);
    EXPECT_EQ(screen->FileName(), handed);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("検索画面（国力） - avsave02.dat"));
    EXPECT_EQ(screen->StatusNote(), kChosenNote);
    EXPECT_EQ(LastSave(), handed) << "as if chosen in the open dialog";
    screen->close();
    const auto next = MakeForm<TSearchScreen>(nullptr, StatusKind());
    EXPECT_EQ(next->StatusNote(), QString()) << "the note was the open screen's";
}

TEST_F(ScreenTest, WithoutASearchScreenTheNextOneOpensWithTheFileHandedOver)
{
    const QString handed = WriteFile(QStringLiteral("avsave02.dat"), Filler(64));
    HandOverFile(handed);
    EXPECT_EQ(LastSave(), handed);
    const auto screen = MakeForm<TSearchScreen>(nullptr, StatusKind());
    EXPECT_EQ(screen->FileName(), handed);
    EXPECT_EQ(screen->StatusNote(), kChosenNote);
    const auto later = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    EXPECT_EQ(later->FileName(), handed);
    EXPECT_EQ(later->StatusNote(), QString()) << "told once";
}

// The note is for the screen that opened with the file handed over: one gone before the next
// screen opened leaves that screen without a file, and its status bar names none.
TEST_F(ScreenTest, AFileHandedOverAndGoneIsNotNamedByTheNextScreen)
{
    const QString handed = WriteFile(QStringLiteral("avsave02.dat"), Filler(64));
    HandOverFile(handed);
    ASSERT_TRUE(QFile::remove(handed));
    const auto screen = MakeForm<TSearchScreen>(nullptr, StatusKind());
    EXPECT_EQ(screen->FileName(), QString());
    EXPECT_EQ(screen->StatusNote(), QString()) << "no file was chosen";
}

// A file handed over mid-scan used to be able to change the screen's file while the run read
// another: it waits, and the screen takes it once the closing message is answered.
TEST_F(ScreenTest, AFileHandedOverDuringASearchIsChosenWhenTheSearchHasEnded)
{
    const QString searched = WriteFile(QStringLiteral("avsave01.dat"), Filler(8 << 20));
    const QString handed = WriteFile(QStringLiteral("avsave02.dat"), Filler(64));
    RememberSave(searched);
    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    ShowActive(*screen);
    QString fileDuringSearch;
    QString noteDuringSearch;
    TDialogScript script;
    script.Then([](QWidget* w) { return qobject_cast<TProgressDialog*>(w) && w->isVisible(); },
                [&](QWidget*) {
                    HandOverFile(handed);
                    fileDuringSearch = screen->FileName();
                    noteDuringSearch = screen->StatusNote();
                });
    script.Box();
    QTest::mouseClick(Button(screen.get(), kSearchButton), Qt::LeftButton);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(fileDuringSearch, searched) << "the run's file stays the screen's";
    EXPECT_EQ(
        noteDuringSearch,
        QStringLiteral(
            "別に起動されたプログラムから渡されたファイル avsave02.dat を、検索が終わってから選びます"));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, QStringLiteral("書き換え箇所が見つかりませんでした。"))
        << "the search ran on";
    EXPECT_EQ(screen->FileName(), handed);
    EXPECT_EQ(screen->StatusNote(), kChosenNote);
}

}  // namespace
}  // namespace arcsaga::test
