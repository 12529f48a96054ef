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

#include "platform/placement.h"
#include "screens/Unit3.h"
#include "screens/Unit8.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"
#include "support/fresh_store.h"
#include "support/modal_poll.h"
#include "support/qt_printers.h"

namespace arcsaga::test {
namespace {

bool IsNotes(QWidget* w) { return qobject_cast<TForm2*>(w) != nullptr; }

template <class T>
T* Child(QWidget* form, const char* name)
{
    T* child = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The main menu of one start of the program, with the usage notes answered by `answer`.
class Start {
public:
    explicit Start(std::function<void(TForm2&)> answer)
        : spy(&menu, &QDialog::finished),
          poll(IsNotes, [answer](QWidget* w) {
              QApplication::setActiveWindow(w);
              answer(*qobject_cast<TForm2*>(w));
          })
    {
        menu.show();  // FormShow shows the notes modally before the menu appears
        EXPECT_TRUE(poll.Answered()) << "the usage notes were shown";
    }
    ~Start()
    {
        if (menu.isVisible())
            menu.close();
    }
    bool Ended() const { return spy.count() == 1 && !menu.isVisible(); }

    TForm1 menu;
    QSignalSpy spy;
    ModalPoll poll;
};

void ClickYes(TForm2& notes) { QTest::mouseClick(Child<QPushButton>(&notes, "BitBtn1"), Qt::LeftButton); }

class MainMenu : public FreshStore {};

struct NotesCase {
    const char* name;
    std::function<void(TForm2&)> answer;
    bool ends;
};

TEST_F(MainMenu, TheProgramEndsUnlessTheUsageNotesAreAnsweredYes)
{
    // The keys are copied into a vector: an initializer_list's array dies with its expression.
    const auto keys = [](std::initializer_list<Qt::Key> pressed) {
        return [list = std::vector<Qt::Key>(pressed)](TForm2& notes) {
            for (Qt::Key key : list)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &notes, key);
            if (notes.isVisible())
                ClickYes(notes);  // the keys did not answer: let the start go on to the menu
        };
    };
    const NotesCase cases[] = {
        {"Yes clicked", ClickYes, false},
        {"No clicked",
         [](TForm2& n) { QTest::mouseClick(Child<QPushButton>(&n, "BitBtn2"), Qt::LeftButton); }, true},
        {"Tab, then Escape answers No", keys({Qt::Key_Tab, Qt::Key_Escape}), true},
        {"Tab, then Enter presses Yes", keys({Qt::Key_Tab, Qt::Key_Return}), false},
        {"Tab twice, then Enter presses No", keys({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}), true},
        {"closed by the title bar", [](TForm2& n) { n.windowHandle()->close(); }, true},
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
    Start start([&](TForm2& notes) {
        auto* memo = Child<QPlainTextEdit>(&notes, "Memo1");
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
    Start start([&](TForm2& notes) {
        title = notes.windowTitle();
        label = Child<QLabel>(&notes, "Label1")->text();
        memo = Child<QPlainTextEdit>(&notes, "Memo1")->toPlainText();
        auto* b1 = Child<QPushButton>(&notes, "BitBtn1");
        auto* b2 = Child<QPushButton>(&notes, "BitBtn2");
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
    SeenBox seen;
    bool searchOpen = false;
    ModalPoll box(IsMessageBox(), [&](QWidget* w) {
        for (QWidget* top : QApplication::topLevelWidgets())
            searchOpen |= top->isVisible() && qobject_cast<TSearchScreen*>(top) != nullptr;
        ClickBoxButton(QStringLiteral("OK"), &seen)(w);
    });
    QTest::mouseClick(Child<QPushButton>(&start.menu, "Button1"), Qt::LeftButton);
    ASSERT_TRUE(box.Answered());
    EXPECT_EQ(seen.text, QStringLiteral("どれかを選択してください！"));
    EXPECT_EQ(seen.caption, QStringLiteral("ARCVALE SAGA ～ミレナ覚醒～"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_FALSE(searchOpen);
    EXPECT_TRUE(start.menu.isVisible());
}

TEST_F(MainMenu, NextOpensTheSearchScreenOfTheSelectedKind)
{
    const struct {
        const char* item;
        std::function<bool(QWidget*)> isScreen;
    } cases[] = {
        {"RadioGroup1Item0", [](QWidget* w) { return qobject_cast<TForm3*>(w) != nullptr; }},
        {"RadioGroup1Item1", [](QWidget* w) { return qobject_cast<TForm8*>(w) != nullptr; }},
    };
    Start start(ClickYes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto* item = Child<QRadioButton>(&start.menu, c.item);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));  // on its circle
        ASSERT_EQ(start.menu.ItemIndex(), c.item[15] - '0');
        bool modalOverMenu = false;
        ModalPoll screen(c.isScreen, [&](QWidget* w) {
            modalOverMenu = w->parentWidget() == &start.menu && w->isModal();
            w->close();
        });
        QTest::mouseClick(Child<QPushButton>(&start.menu, "Button1"), Qt::LeftButton);
        EXPECT_TRUE(screen.Answered());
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
        SeenBox seen;
        ModalPoll box(IsMessageBox(), ClickBoxButton(QString::fromUtf8(c.answer), &seen));
        QTest::mouseClick(Child<QPushButton>(&start.menu, "Button2"), Qt::LeftButton);
        ASSERT_TRUE(box.Answered());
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
    ModalPoll box(IsMessageBox(), [](QWidget* w) { w->close(); }, 300);
    start.menu.windowHandle()->close();
    EXPECT_TRUE(start.Ended());
    QTRY_VERIFY_WITH_TIMEOUT(box.Done(), 2000);
    EXPECT_FALSE(box.Answered()) << "no confirmation was asked";
}

QRect Outer(const TForm& form) { return {form.Left(), form.Top(), form.Width(), form.Height()}; }

std::optional<QRect> StoredMenu() { return StoredPlacement(QStringLiteral("UNIT1")); }

TEST_F(MainMenu, RefusingTheNotesStoresTheDesignedPlacementWhichTheNextStartShows)
{
    {
        Start start([](TForm2& n) { n.windowHandle()->close(); });
        ASSERT_TRUE(start.Ended());
    }
    EXPECT_EQ(StoredMenu(), QRect(604, 104, 289, 184));
    Start next(ClickYes);
    EXPECT_EQ(Outer(next.menu), QRect(604, 104, 289, 184)) << "not centred: the stored place";
}

TEST_F(MainMenu, AtAFirstStartTheMenuIsCentredAndItsPlacementComesBackNextTime)
{
    QRect shown;
    {
        Start start(ClickYes);
        shown = Outer(start.menu);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(shown, QRect((screen.width() - 289) / 2, (screen.height() - 184) / 2, 289, 184));
        start.menu.SetLeft(shown.left() - 40);
        shown.moveLeft(shown.left() - 40);
    }
    EXPECT_EQ(StoredMenu(), shown);
    Start next(ClickYes);
    EXPECT_EQ(Outer(next.menu), shown);
}

}  // namespace
}  // namespace arcsaga::test
