// The window of the saves found and the status bar's name of the chosen save: the window lists
// what the search found so far while it still runs, newest first, with the launcher and place a
// player tells them apart by, and chooses one as the screen's save by Enter or a double click;
// Escape closes it. The status bar names a save by its launcher and place.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

#include "history/local_time.h"
#include "launchers/fake_home.h"
#include "launchers/hanging_folder_reader.h"
#include "launchers/save_search.h"
#include "screen_fixture.h"
#include "platform/last_save.h"
#include "screens/found_saves_window.h"
#include "screens/program_saves.h"
#include "screens/search_screen.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// The save's time as the window shows it.
QString ShownTime(const fs::path& file)
{
    return QString::fromStdString(
        FormatLocalTime(std::chrono::file_clock::to_sys(fs::last_write_time(file)), "%Y/%m/%d %H:%M:%S"));
}

class FoundSavesTest : public ScreenTest, public FakeHomeFiles {
protected:
    void TearDown() override
    {
        if (reader_)
            reader_->Release();
        ResetProgramSaveSearch(nullptr);
        ScreenTest::TearDown();
    }

    // The program's search over this fake home, held in the folder hanging (if any) until Release.
    void Search(const fs::path& hanging = {})
    {
        reader_ = std::make_shared<HangingFolderReader>(hanging);
        ResetProgramSaveSearch(std::make_unique<TSaveSearch>(SavePlaces(), reader_));
        if (hanging.empty())
            ASSERT_TRUE(QTest::qWaitFor([] { return ProgramSaveSearch().View().finished; }, 10000));
        else
            ASSERT_TRUE(reader_->WaitUntilReached());
    }

    static QTreeWidget* List(QWidget* window)
    {
        return window->findChild<QTreeWidget*>(QStringLiteral("SaveList"));
    }
    static QStringList Row(QWidget* window, int i)
    {
        QStringList texts;
        const QTreeWidgetItem* row = List(window)->topLevelItem(i);
        for (int column = 0; row != nullptr && column < row->columnCount(); ++column)
            texts << row->text(column);
        return texts;
    }
    static QAction* FoundSavesItem(QWidget& screen)
    {
        return screen.findChild<QAction*>(QStringLiteral("FoundSavesS1"));
    }

    std::shared_ptr<HangingFolderReader> reader_;
};

// The search stuck in ~/.wine: the window shows the two Steam saves found before it, newest first,
// says it is still looking, takes the third when the search goes on, and Enter on a row makes it the
// screen's save.
TEST_F(FoundSavesTest, ListsWhatWasFoundSoFarTakesTheRestAndChoosesByEnter)
{
    const fs::path steam = Home(".local/share/Steam");
    const fs::path proton = Save(ProtonPrefix(steam / "steamapps/compatdata/2280/pfx") /
                                     "drive_c/users/steamuser/Documents/ARCVALE/avsave01.dat",
                                 60);
    const fs::path common = Save(steam / "steamapps/common/ARCVALE SAGA/avsave02.dat", 10);
    const fs::path wine = Save(Prefix(Home(".wine")) / "drive_c/ARCVALE/avsave03.dat", 30);
    Search(Home(".wine/drive_c"));

    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    ShowActive(*screen);
    TDialogScript script;
    script.Then(Is<TFoundSavesWindow>(), [&](QWidget* w) {
        auto* window = static_cast<TFoundSavesWindow*>(w);
        ASSERT_EQ(List(w)->topLevelItemCount(), 2) << "what was found before the stuck folder";
        EXPECT_EQ(Row(w, 0).mid(0, 1), QStringList{QStringLiteral("avsave02.dat")});
        EXPECT_EQ(Row(w, 0).mid(2),
                  (QStringList{QStringLiteral("Steam（ARCVALE SAGA）"), Q(common.parent_path())}));
        EXPECT_EQ(Row(w, 1).mid(2),
                  (QStringList{QStringLiteral("Steam（Proton 2280）"), Q(proton.parent_path())}));
        EXPECT_EQ(Row(w, 1)[1], ShownTime(proton));
        EXPECT_TRUE(window->StateText().startsWith(QStringLiteral("セーブデータを探しています")))
            << window->StateText().toStdString();
        reader_->Release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return List(w)->topLevelItemCount() == 3; }, 10000));
        EXPECT_EQ(window->StateText(), QStringLiteral("見つかったセーブデータ：3 件"));
        EXPECT_EQ(Row(w, 1).mid(0, 1), QStringList{QStringLiteral("avsave03.dat")}) << "in time order";
        EXPECT_EQ(Row(w, 1)[2], QStringLiteral("Wine：~/.wine"));
        EXPECT_EQ(List(w)->currentItem(), List(w)->topLevelItem(0))
            << "the row the user was on stays current";
        ASSERT_TRUE(Activate(w));
        QTest::keyClick(List(w), Qt::Key_Down);
        QTest::keyClick(List(w), Qt::Key_Return);
    });
    FoundSavesItem(*screen)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(screen->FileName(), Q(wine));
    EXPECT_EQ(LastSave(), Q(wine)) << "chosen as the open dialog chooses";
}

// Both search screens have the item; Escape closes the window and leaves the save chosen before,
// a double click chooses.
TEST_F(FoundSavesTest, EscapeClosesAndADoubleClickChoosesOnBothScreens)
{
    const fs::path save = Save(Prefix(Home(".wine")) / "drive_c/ARCVALE/avsave01.dat");
    Search();
    for (const TRecordKind* kind : {&NationalPowerKind(), &StatusKind()}) {
        SCOPED_TRACE(kind->key);
        const auto screen = MakeForm<TSearchScreen>(nullptr, *kind);
        screen->SetFileName(QString());
        ShowActive(*screen);
        ASSERT_NE(FoundSavesItem(*screen), nullptr);
        EXPECT_EQ(FoundSavesItem(*screen)->text(), QStringLiteral("見つかったセーブ(&S)..."));
        TDialogScript escape;
        escape.Then(Is<TFoundSavesWindow>(), [&](QWidget* w) {
            ASSERT_TRUE(Activate(w));
            QTest::keyClick(List(w), Qt::Key_Escape);
        });
        FoundSavesItem(*screen)->trigger();
        ASSERT_TRUE(escape.Done());
        EXPECT_EQ(screen->FileName(), QString());
        TDialogScript click;
        click.Then(Is<TFoundSavesWindow>(), [&](QWidget* w) {
            QWidget* viewport = List(w)->viewport();
            const QPoint at = List(w)->visualItemRect(List(w)->topLevelItem(0)).center();
            // A double click as the system delivers it: a click, then the second press as a double click.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        });
        FoundSavesItem(*screen)->trigger();
        ASSERT_TRUE(click.Done());
        EXPECT_EQ(screen->FileName(), Q(save));
    }
}

// A name that is no UTF-8 is shown with its odd byte written out and chosen by its bytes.
TEST_F(FoundSavesTest, ANameThatIsNoUtf8IsShownReadablyAndChosenByItsBytes)
{
    const fs::path odd = Save(Prefix(Home(".wine")) / "drive_c/ARCVALE\xE3\x81\x82\xFF/avsave\xFE.dat");
    Search();
    const auto window = MakeForm<TFoundSavesWindow>(nullptr, ProgramSaveSearch());
    TDialogScript script;
    script.Then(Is<TFoundSavesWindow>(), [&](QWidget* w) {
        EXPECT_EQ(Row(w, 0)[0], QStringLiteral("avsave\\xfe.dat"));
        EXPECT_TRUE(Row(w, 0)[3].endsWith(QStringLiteral("/ARCVALEあ\\xff"))) << Row(w, 0)[3].toStdString();
        ASSERT_TRUE(Activate(w));
        QTest::keyClick(List(w), Qt::Key_Enter);
    });
    EXPECT_EQ(window->exec(), mrOk);
    EXPECT_EQ(window->ChosenFile(), odd.native());
}

// A launcher's file the search could not use hid every save of the places it names without a
// word: the window names each such file and why below the list, and says nothing when all were
// read.
TEST_F(FoundSavesTest, TheWindowNamesTheLaunchersFilesThatCouldNotBeRead)
{
    const fs::path save = Save(Prefix(Home(".wine")) / "drive_c/ARCVALE/avsave01.dat");
    Search();
    {
        const auto window = MakeForm<TFoundSavesWindow>(nullptr, ProgramSaveSearch());
        EXPECT_EQ(window->UnusedText(), QString());
        EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("UnusedLabel"))->isVisibleTo(window.get()));
    }
    // Steam's library list as Steam writes it, cut off inside its first library's block, and a
    // FIFO where Lutris keeps a game file.
    const fs::path list =
        File(Home(".local/share/Steam/steamapps/libraryfolders.vdf"),
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games/SteamLibrary\"\n");
    const fs::path fifo = Home(".local/share/lutris/games/arcvale-saga-1700000000.yml");
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Search();
    const auto window = MakeForm<TFoundSavesWindow>(nullptr, ProgramSaveSearch());
    EXPECT_EQ(
        window->UnusedText(),
        QStringLiteral(
            "Steam のファイル %1 は壊れているため、そこに書かれた場所を探せませんでした。\n"
            "Lutris のファイル %2 は通常のファイルではないため読まず、そこに書かれた場所を探せませんでした。")
            .arg(Q(list), Q(fifo)));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("UnusedLabel"))->isVisibleTo(window.get()));
    EXPECT_EQ(List(window.get())->topLevelItemCount(), 1) << "the saves found elsewhere are still listed";
    EXPECT_EQ(Row(window.get(), 0)[3], Q(save.parent_path()));
}

// Two saves of one name in two prefixes read apart in the status bar, each by its launcher and
// place and its path there; the tooltip keeps the whole path; a save elsewhere shows its path.
TEST_F(FoundSavesTest, TheStatusBarNamesTheSavesLauncherAndPlace)
{
    const fs::path steam = Home(".local/share/Steam");
    const fs::path proton = Save(ProtonPrefix(steam / "steamapps/compatdata/2280/pfx") /
                                 "drive_c/users/steamuser/Documents/ARCVALE/avsave01.dat");
    const fs::path lutris = Save(Prefix(Home("Games/arc")) / "drive_c/ARCVALE/avsave01.dat");
    const fs::path elsewhere = Save(Disk("copies/avsave01.dat"));
    Search();
    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    ShowActive(*screen);
    auto* panel = screen->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    ASSERT_NE(panel, nullptr);
    struct Case {
        fs::path save;
        QString place;  // what the panel starts with; empty: the path
    };
    for (const Case& c : {Case{proton, QStringLiteral("Steam（Proton 2280）　")},
                          Case{lutris, QStringLiteral("Lutris：arc　")}, Case{elsewhere, QString()}}) {
        SCOPED_TRACE(c.save.string());
        screen->resize(screen->minimumSize());
        screen->SetFileName(Q(c.save));
        EXPECT_EQ(panel->toolTip(), Q(c.save));
        const QString narrow = screen->StatusText();
        // As wide as the panel: the place, then the path below it, the name whole at its end.
        screen->resize(screen->width() + 600, screen->height());
        const QString wide = screen->StatusText();
        EXPECT_TRUE(wide.endsWith(QStringLiteral("/avsave01.dat"))) << wide.toStdString();
        if (c.place.isEmpty()) {
            EXPECT_FALSE(wide.contains(QStringLiteral("　")))
                << "a save in no place is shown by its path alone";
            continue;
        }
        EXPECT_TRUE(narrow.startsWith(c.place))
            << "the place stays whole in the narrow bar: " << narrow.toStdString();
        EXPECT_TRUE(wide.startsWith(c.place + QStringLiteral("dri")))
            << "then the path in the place: " << wide.toStdString();
    }
}

}  // namespace
}  // namespace arcsaga::test
