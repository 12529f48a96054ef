// The start of the program through the real main menu and usage notes: the answers to the
// notes, the warning of "次へ", the confirmation of "終了", the close box and the stored placement.
#include <gtest/gtest.h>

#include <vector>

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "patch/record_kind.h"
#include "platform/placement.h"
#include "screens/search_screen.h"
#include "shell/main_menu.h"
#include "shell/usage_notes.h"
#include "support/dialog_script.h"
#include "support/find_child.h"
#include "support/fresh_store.h"
#include "support/qt_printers.h"
#include "support/widget_names.h"

namespace arcsaga::test {
namespace {

// The main menu of one start of the program, with the usage notes answered by `answer`.
class Start {
public:
    explicit Start(std::function<void(TUsageNotes&)> answer)
        : menuForm(MakeForm<TMainMenu>()), menu(*menuForm), spy(&menu, &QDialog::finished)
    {
        TDialogScript script;
        script.Then(Is<TUsageNotes>(), [answer](QWidget* w) {
            QApplication::setActiveWindow(w);
            answer(*static_cast<TUsageNotes*>(w));
        });
        menu.show();  // FormShow shows the notes modally before the menu appears
        EXPECT_TRUE(script.Done()) << "the usage notes were shown";
    }
    ~Start()
    {
        if (menu.isVisible())
            menu.close();
    }
    bool Ended() const { return spy.count() == 1 && !menu.isVisible(); }

    TFormPtr<TMainMenu> menuForm;
    TMainMenu& menu;
    QSignalSpy spy;
};

void ClickYes(TUsageNotes& notes)
{
    QTest::mouseClick(FindChild<QPushButton>(&notes, kNotesYesButton), Qt::LeftButton);
}

class MainMenu : public FreshStore {};

struct NotesCase {
    const char* name;
    std::function<void(TUsageNotes&)> answer;
    bool ends;
};

TEST_F(MainMenu, TheProgramEndsUnlessTheUsageNotesAreAnsweredYes)
{
    // The keys are copied into a vector: an initializer_list's array dies with its expression.
    const auto keys = [](std::initializer_list<Qt::Key> pressed) {
        return [list = std::vector<Qt::Key>(pressed)](TUsageNotes& notes) {
            for (Qt::Key key : list)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &notes, key);
            if (notes.isVisible())
                ClickYes(notes);  // the keys did not answer: let the start go on to the menu
        };
    };
    const NotesCase cases[] = {
        {"Yes clicked", ClickYes, false},
        {"No clicked",
         [](TUsageNotes& n) {
             QTest::mouseClick(FindChild<QPushButton>(&n, kNotesNoButton), Qt::LeftButton);
         },
         true},
        {"Tab, then Escape answers No", keys({Qt::Key_Tab, Qt::Key_Escape}), true},
        {"Tab, then Enter presses Yes", keys({Qt::Key_Tab, Qt::Key_Return}), false},
        {"Tab twice, then Enter presses No", keys({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}), true},
        {"closed by the title bar", [](TUsageNotes& n) { n.windowHandle()->close(); }, true},
    };
    for (const NotesCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start start(c.answer);
        EXPECT_EQ(start.Ended(), c.ends);
        EXPECT_EQ(start.menu.isVisible(), !c.ends);
    }
}

TEST_F(MainMenu, EnterAndEscapeDoNotAnswerTheNotesWhileTheNotesTextHasTheFocus)
{
    bool focusedAtOpen = false;
    bool openAfterKeys = false;
    Start start([&](TUsageNotes& notes) {
        auto* memo = FindChild<QPlainTextEdit>(&notes, "Memo1");
        focusedAtOpen = QApplication::focusWidget() == memo;
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Escape);
        openAfterKeys = notes.isVisible();
        ClickYes(notes);
    });
    EXPECT_TRUE(focusedAtOpen) << "tab order 0: the notes text holds the focus";
    EXPECT_TRUE(openAfterKeys);
    EXPECT_TRUE(start.menu.isVisible());
}

TEST_F(MainMenu, TheUsageNotesReadAsDesigned)
{
    QString title, label, memo, yes, no;
    bool glyphs = false;
    Start start([&](TUsageNotes& notes) {
        title = notes.windowTitle();
        label = FindChild<QLabel>(&notes, "Label1")->text();
        memo = FindChild<QPlainTextEdit>(&notes, "Memo1")->toPlainText();
        auto* b1 = FindChild<QPushButton>(&notes, kNotesYesButton);
        auto* b2 = FindChild<QPushButton>(&notes, kNotesNoButton);
        yes = b1->text();
        no = b2->text();
        glyphs = !b1->icon().isNull() && !b2->icon().isNull();
        ClickYes(notes);
    });
    EXPECT_EQ(title, QStringLiteral("利用上での注意点"));
    EXPECT_EQ(label, QStringLiteral("利用上での注意点"));
    const QStringList lines = memo.split(QLatin1Char('\n'));
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("・検索するにあたり、以下の項目をメモ書きして下さい。"),
                         QString(),
                         QStringLiteral("　「金」「宝玉」「家畜」「劣鬼」"),
                         QStringLiteral("　（「国力変更」するに辺り、必要な項目です。）"),
                         QString(),
                         QStringLiteral("　「武力」「知力」「魅力」「外交」「忠誠」「兵数」「士気」"),
                         QStringLiteral("　（「ステータス変更」するに辺り、必要な項目です。）"),
                         QString(),
                         QStringLiteral("・書き換え前には、データのバックアップを取ることを"),
                         QStringLiteral("　お勧め致します。"),
                     }));
    EXPECT_EQ(yes, QStringLiteral("はい(&Y)"));
    EXPECT_EQ(no, QStringLiteral("いいえ(&N)"));
    EXPECT_TRUE(glyphs);
}

TEST_F(MainMenu, NextWithNothingSelectedWarnsAndOpensNothing)
{
    Start start(ClickYes);
    bool searchOpen = false;
    TDialogScript script;
    script.Then(Is<QMessageBox>(), [&](QWidget* w) {
        for (QWidget* top : QApplication::topLevelWidgets())
            searchOpen |= top->isVisible() && qobject_cast<TSearchScreen*>(top) != nullptr;
        PressBoxButton(w, QStringLiteral("OK"));
    });
    QTest::mouseClick(FindChild<QPushButton>(&start.menu, kNextButton), Qt::LeftButton);
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    const TSeenBox& seen = script.Boxes()[0];
    EXPECT_EQ(seen.text, QStringLiteral("どれかを選択してください！"));
    EXPECT_EQ(seen.caption, QStringLiteral("ARCVALE SAGA ～ミレナ覚醒～"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_FALSE(searchOpen);
    EXPECT_TRUE(start.menu.isVisible());
}

// Each item of the menu, captioned with its record kind, opens that kind's search screen modally
// over the menu: an item wired to the other kind's screen, or a table out of the menu's order,
// fails here.
TEST_F(MainMenu, NextOpensTheSearchScreenOfTheSelectedKind)
{
    Start start(ClickYes);
    for (std::size_t i = 0; i < RecordKinds().size(); ++i) {
        const TRecordKind& kind = RecordKinds()[i];
        SCOPED_TRACE(std::string(kind.key));
        auto* item = FindChild<QRadioButton>(&start.menu, MenuItemName(static_cast<int>(i)));
        EXPECT_EQ(item->text().toStdString(), kind.menuItem);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));  // on its circle
        ASSERT_EQ(start.menu.ItemIndex(), static_cast<int>(i));
        const TRecordKind* opened = nullptr;
        bool modalOverMenu = false;
        TDialogScript script;
        script.Then(Is<TSearchScreen>(), [&](QWidget* w) {
            opened = &static_cast<TSearchScreen*>(w)->Kind();
            modalOverMenu = w->parentWidget() == &start.menu && w->isModal();
            w->close();
        });
        QTest::mouseClick(FindChild<QPushButton>(&start.menu, kNextButton), Qt::LeftButton);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(opened, &kind) << "the screen of the selected kind";
        EXPECT_TRUE(modalOverMenu);
        EXPECT_TRUE(start.menu.isVisible());
    }
}

TEST_F(MainMenu, QuitAsksFirstAndEndsOnlyOnYes)
{
    const struct {
        const char* answer;
        bool ends;
    } cases[] = {{"いいえ(&N)", false}, {"はい(&Y)", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Start start(ClickYes);
        TDialogScript script;
        script.Box(QString::fromUtf8(c.answer));
        QTest::mouseClick(FindChild<QPushButton>(&start.menu, kQuitButton), Qt::LeftButton);
        ASSERT_TRUE(script.Done());
        ASSERT_EQ(script.Boxes().size(), 1u);
        const TSeenBox& seen = script.Boxes()[0];
        EXPECT_EQ(seen.text, QStringLiteral("作業を終了しますか？"));
        EXPECT_EQ(seen.caption, QStringLiteral("終了"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
        EXPECT_EQ(start.Ended(), c.ends);
    }
}

TEST_F(MainMenu, TheCloseBoxEndsAtOnceWithoutAsking)
{
    Start start(ClickYes);
    TDialogScript none;  // a confirmation would be a stray box: closed, recorded, and a failure
    start.menu.windowHandle()->close();
    EXPECT_TRUE(start.Ended());
    EXPECT_TRUE(none.Boxes().empty()) << "no confirmation was asked";
}

QRect Outer(const TForm& form)
{
    return {form.Left(), form.Top(), form.Width(), form.Height()};
}

std::optional<QRect> StoredMenu()
{
    return StoredPlacement(QStringLiteral("UNIT1"));
}

// The menu's designed outer size: 289 x 184 with the items of two record kinds, one item's pitch
// (34 pixels) higher for every further kind.
QSize DesignedMenuSize()
{
    return {289, 184 + (static_cast<int>(RecordKinds().size()) - 2) * 34};
}

// The designed placement is stored as it is; the next start shows it where the screen holds
// the whole menu, else centred: 604 + 289 pixels reach past a screen 800 pixels wide (or one of
// 1600 at a scale of 2), where the menu would stand partly out of sight.
TEST_F(MainMenu, RefusingTheNotesStoresTheDesignedPlacementWhichTheNextStartShowsWhereItFits)
{
    {
        Start start([](TUsageNotes& n) { n.windowHandle()->close(); });
        ASSERT_TRUE(start.Ended());
    }
    const QSize size = DesignedMenuSize();
    const QRect designed(QPoint(604, 104), size);
    EXPECT_EQ(StoredMenu(), designed);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect centred(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2),
                        size);
    Start next(ClickYes);
    EXPECT_EQ(Outer(next.menu), screen.contains(designed) ? designed : centred)
        << "the stored place on a screen of " << screen.width() << " x " << screen.height();
}

TEST_F(MainMenu, AtAFirstStartTheMenuIsCentredAndItsPlacementComesBackNextTime)
{
    QRect shown;
    {
        Start start(ClickYes);
        shown = Outer(start.menu);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize size = DesignedMenuSize();
        EXPECT_EQ(
            shown,
            QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size));
        start.menu.SetLeft(shown.left() - 40);
        shown.moveLeft(shown.left() - 40);
    }
    EXPECT_EQ(StoredMenu(), shown);
    Start next(ClickYes);
    EXPECT_EQ(Outer(next.menu), shown);
}

}  // namespace
}  // namespace arcsaga::test
