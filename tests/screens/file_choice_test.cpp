// Choosing the save file on the search screens: the open dialog's start folder, filters and
// cancel, the last save chosen offered again, the status panel and the title, drops, and the
// dialog's sizes and dates in Japanese.
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <memory>

#include "platform/last_save.h"
#include "platform/registry.h"
#include "screen_fixture.h"
#include "screens/search_screen.h"
#include "support/notice_marker.h"

namespace arcsaga::test {
namespace {

// The screen's caption names its kind, so that a task bar tells the two screens apart.
QString Caption(const TRecordKind& kind)
{
    return &kind == &StatusKind() ? QStringLiteral("検索画面（ステータス）")
                                  : QStringLiteral("検索画面（国力）");
}
const QString kSaveFilter = QStringLiteral("セーブデータ（avsave*.dat） (avsave*.dat)");
const QString kAllFilter = QStringLiteral("すべてのファイル (*)");
const QString kNotFound = QStringLiteral("書き換え箇所が見つかりませんでした。");

enum class Kind { NationalPower, Status };

TFormPtr<TSearchScreen> MakeScreen(Kind kind)
{
    if (kind == Kind::Status)
        return MakeForm<TSearchScreen>(nullptr, StatusKind());
    return MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
}

QLabel* Panel(QWidget* screen)
{
    return screen->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
}

QLineEdit* NameField(QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

class FileChoiceTest : public ScreenTest {
protected:
    // A save file in a folder of the temporary folder (made when missing).
    QString MakeSave(const QString& relative, int size = 64) const
    {
        EXPECT_TRUE(QDir(Folder()).mkpath(QFileInfo(Path(relative)).path()));
        return WriteFile(relative, Filler(size));
    }

    static void OpenDialog(TSearchScreen& screen)
    {
        ASSERT_TRUE(Activate(&screen));
        QTest::keyClick(&screen, Qt::Key_O, Qt::ControlModifier);
    }

    // Types a path into the open dialog's name field and presses Enter, as a user does.
    static void TypeAndAccept(QWidget* w, const QString& path)
    {
        auto* dialog = static_cast<QFileDialog*>(w);
        ASSERT_TRUE(Activate(dialog));
        QLineEdit* name = NameField(dialog);
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    }

    // What a user sees of the chosen file: the panel's tooltip and the screen's title.
    static void ExpectShown(TSearchScreen& screen, const QString& path)
    {
        EXPECT_EQ(screen.FileName(), path);
        EXPECT_EQ(Panel(&screen)->toolTip(), path);
        const QString caption = Caption(screen.Kind());
        EXPECT_EQ(screen.windowTitle(),
                  path.isEmpty() ? caption : caption + QStringLiteral(" - ") + QFileInfo(path).fileName());
    }

    static void Drop(QWidget& screen, const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&screen, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&screen, &drop);
    }
};

// A fresh user has no file: the screen shows its own caption, an empty panel, and a search
// reports the missing file.
TEST_F(FileChoiceTest, NothingChosenYetShowsNoFile)
{
    for (Kind kind : {Kind::NationalPower, Kind::Status}) {
        auto screen = MakeScreen(kind);
        ExpectShown(*screen, QString());
        EXPECT_EQ(screen->StatusText(), QString());
    }
}

// A path typed into the open dialog becomes the file of the screen (panel, title) and the last
// save chosen: a later screen of either kind opens with it, as does the next start.
TEST_F(FileChoiceTest, TheFileChosenInTheDialogIsShownAndOfferedAgain)
{
    const QString save = MakeSave(QStringLiteral("saves/avsave01.dat"));
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    TDialogScript script;
    script.Then(Is<QFileDialog>(), [&](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("OpenDialog1"));
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog)) << "Qt's own dialog, in Japanese";
        EXPECT_EQ(dialog->nameFilters(), (QStringList{kSaveFilter, kAllFilter}));
        EXPECT_EQ(dialog->selectedNameFilter(), kSaveFilter);
        TypeAndAccept(w, save);
    });
    OpenDialog(screen);
    ASSERT_TRUE(script.Done());
    ExpectShown(screen, save);
    EXPECT_EQ(LastSave(), save);
    screen.close();

    for (Kind kind : {Kind::NationalPower, Kind::Status}) {
        auto again = MakeScreen(kind);
        ExpectShown(*again, save);
    }
    // The next start reads only the settings file.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QString::fromUtf8(kLastSaveKey), false));
    EXPECT_EQ(registry.ReadString(QString::fromUtf8(kLastSaveValue)), save);
}

struct StartCase {
    const char* name;
    const char* stored;  // the last save chosen, under the temporary folder
    bool exists;
    const char* selected;  // the name the dialog opens with in its name field
    bool allFiles;         // a name the save filter would hide: all files are listed
};
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

const StartCase kStarts[] = {
    {"Save", "saves/avsave04.dat", true, "avsave04.dat", false},
    {"OtherName", "saves/slot1.bin", true, "slot1.bin", true},
    {"RemovedSave", "saves/avsave05.dat", false, "", false},
};

class DialogStartTest : public FileChoiceTest, public ::testing::WithParamInterface<StartCase> {};

// The open dialog starts in the folder of the last save chosen, with that save selected (a
// removed one leaves the name empty, its folder still the place to look); cancelling keeps the
// file chosen before, which the next search then uses.
TEST_P(DialogStartTest, StartsInTheFolderOfTheLastSaveAndCancelKeepsTheChoice)
{
    const StartCase& c = GetParam();
    const QString last = c.exists ? MakeSave(QString::fromUtf8(c.stored)) : Path(QString::fromUtf8(c.stored));
    ASSERT_TRUE(QDir(Folder()).mkpath(QStringLiteral("saves")));
    RememberSave(last);
    const QString expected = c.exists ? last : QString();

    const auto screenForm = MakeForm<TSearchScreen>(nullptr, StatusKind());

    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    ExpectShown(screen, expected);
    TDialogScript script;
    script.Then(Is<QFileDialog>(), [&](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        EXPECT_EQ(dialog->directory().absolutePath(), Path(QStringLiteral("saves")));
        EXPECT_EQ(NameField(dialog)->text(), QString::fromUtf8(c.selected));
        EXPECT_EQ(dialog->selectedNameFilter(), c.allFiles ? kAllFilter : kSaveFilter);
        dialog->reject();
    });
    OpenDialog(screen);
    ASSERT_TRUE(script.Done());
    ExpectShown(screen, expected);
    EXPECT_EQ(LastSaveChosen(), last) << "a cancel stores nothing";

    if (!c.exists)
        return;
    // "検索開始" searches the kept file.
    TDialogScript search;
    search.Box();
    QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    ASSERT_TRUE(search.Done());
    ASSERT_EQ(search.Boxes().size(), 1u);
    EXPECT_EQ(search.Boxes()[0].text, kNotFound) << "the kept file was searched";
}

INSTANTIATE_TEST_SUITE_P(LastSaves, DialogStartTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// A file dropped onto a search screen is chosen as if in the open dialog: shown, and offered
// again on the next screen.
TEST_F(FileChoiceTest, ADroppedFileIsChosen)
{
    const QString save = MakeSave(QStringLiteral("avsave06.dat"));
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, StatusKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    Drop(screen, save);
    ExpectShown(screen, save);
    screen.close();
    const auto nextForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& next = *nextForm;
    ExpectShown(next, save);
}

// A settings file that cannot be written is told once, in Japanese, saying where and why; the
// file stays chosen, here and on the next screen of this run, and later failures stay silent.
TEST_F(FileChoiceTest, AnUnwritableStoreIsToldOnceAndTheChoiceHolds)
{
    const QString save = MakeSave(QStringLiteral("avsave07.dat"));
    WriteFile(QStringLiteral("blocked"), QByteArray());
    TRegistry::SetStoreFile(Path(QStringLiteral("blocked/settings.ini")));
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    TDialogScript script;
    script.Box();
    Drop(screen, save);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text.split(QLatin1Char('\n')).value(1),
              QDir::toNativeSeparators(Path(QStringLiteral("blocked/settings.ini"))));
    EXPECT_EQ(script.Boxes()[0].icon, QMessageBox::Warning);
    ExpectShown(screen, save);
    screen.close();  // the placement cannot be stored either: silently now
    script.Box();
    PostNoticeMarker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }));
    ASSERT_EQ(script.Boxes().size(), 2u) << "a notice of the close would have come before the marker";
    EXPECT_EQ(script.Boxes()[1].text, NoticeMarkerText());
    const auto nextForm = MakeForm<TSearchScreen>(nullptr, StatusKind());
    TSearchScreen& next = *nextForm;
    ExpectShown(next, save);
}

// The panel is wider than the screen's status bar: a long path is cut in its middle so that
// the part in view ends with the file's name; the whole path is the tooltip. A wider window
// shows more of it; a short path is shown whole.
TEST_F(FileChoiceTest, TheStatusPanelElidesTheMiddleOfTheVisiblePath)
{
    const QString longPath = QStringLiteral(
        "/home/player/ゲーム/ARCVALE SAGA/セーブデータのフォルダー/"
        "もうひとつ深いフォルダー/avsave01.dat");
    const QString shortPath = QStringLiteral("/s/avsave02.dat");
    for (Kind kind : {Kind::NationalPower, Kind::Status}) {
        auto screen = MakeScreen(kind);
        ShowActive(*screen);
        QLabel* panel = Panel(screen.get());
        auto* bar = screen->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        const auto inView = [&] { return bar->width() - panel->x(); };

        screen->SetFileName(longPath);
        const QString narrow = screen->StatusText();
        EXPECT_TRUE(narrow.startsWith(QStringLiteral("/home/"))) << narrow.toStdString();
        EXPECT_TRUE(narrow.endsWith(QStringLiteral("/avsave01.dat"))) << narrow.toStdString();
        EXPECT_TRUE(narrow.contains(QChar(0x2026))) << narrow.toStdString();
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(narrow), inView()) << "all of it in view";
        EXPECT_EQ(panel->toolTip(), longPath);
        EXPECT_EQ(screen->windowTitle(), Caption(screen->Kind()) + QStringLiteral(" - avsave01.dat"));

        screen->resize(screen->width() + 200, screen->height());
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->StatusText() != narrow; }));
        const QString wide = screen->StatusText();
        EXPECT_GT(wide.size(), narrow.size()) << "a wider window shows more of the path";
        EXPECT_TRUE(wide.endsWith(QStringLiteral("/avsave01.dat"))) << wide.toStdString();
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(wide), panel->width()) << "and keeps to the panel";

        screen->SetFileName(shortPath);
        EXPECT_EQ(screen->StatusText(), shortPath);
        screen->close();
    }
}

// Qt's file list writes sizes and dates in the system's locale; the dialog shows them in
// Japanese like its other texts, whatever the locale the program runs in.
TEST_F(FileChoiceTest, TheDialogShowsSizesAndDatesInJapanese)
{
    const QString save = MakeSave(QStringLiteral("dated/avsave08.dat"), 700);
    const QDateTime written(QDate(2021, 3, 4), QTime(5, 6));
    {
        QFile file(save);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    RememberSave(save);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    QString date;
    QString size;
    TDialogScript script;
    script.Then(Is<QFileDialog>(), [&](QWidget* w) {
        auto* view = w->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        const auto row = [&]() -> int {
            const QAbstractItemModel* model = view->model();
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                if (model->index(r, 0, view->rootIndex()).data().toString() == QStringLiteral("avsave08.dat"))
                    return r;
            }
            return -1;
        };
        // The list is read in the background.
        EXPECT_TRUE(QTest::qWaitFor([&] { return row() >= 0; }));
        if (row() >= 0) {
            size = view->model()->index(row(), 1, view->rootIndex()).data().toString();
            date = view->model()->index(row(), 3, view->rootIndex()).data().toString();
        }
        static_cast<QFileDialog*>(w)->reject();
    });
    OpenDialog(screen);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(date, japanese.toString(written, QLocale::ShortFormat));
    EXPECT_TRUE(date.startsWith(QStringLiteral("2021/03/04"))) << date.toStdString();
    EXPECT_EQ(size, japanese.formattedDataSize(700));
    EXPECT_TRUE(size.contains(QStringLiteral("バイト"))) << size.toStdString();
}

}  // namespace
}  // namespace arcsaga::test
