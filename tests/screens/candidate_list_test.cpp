// The candidate list window over a list of candidates of the test's own (the run's side of the
// list is the scan's): its rows and columns, the candidate it opens on, the ways to go to one or
// to keep the dialog's, the comparison with another save and its filter, and a million rows.
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <algorithm>

#include "patch/candidate_list.h"
#include "patch/record_layout.h"
#include "patch/save_comparison.h"
#include "image_candidates.h"
#include "screen_fixture.h"
#include "support/model_check.h"
#include "support/save_image.h"
#include "screens/candidate_list_model.h"
#include "screens/candidate_list_window.h"

namespace arcsaga::test {
namespace {

// Three generals of the same four known values (武力 知力 魅力 外交), told apart by the rest.
constexpr int kLength = 22;
const std::int64_t kPositions[] = {3001, 1200, 0x100};
struct General {
    std::uint16_t words[11];  // offsets 0, 2, ... 20
};
const General kGenerals[] = {
    {{70, 60, 50, 40, 0xBEEF, 90, 0x1234, 0xCAFE, 850, 0x5A5A, 66}},
    {{70, 60, 50, 40, 0x0001, 80, 0x0002, 0x0003, 400, 0x0004, 55}},
    {{70, 60, 50, 40, 0xFFFF, 100, 0x8000, 0x7FFF, 1000, 0x0000, 100}},
};

class CandidateListTest : public ScreenTest {
protected:
    CandidateListTest()
        : candidates_(GeneralsImage(), {std::begin(kPositions), std::end(kPositions)}, kLength)
    {
    }

    static QByteArray GeneralsImage()
    {
        QByteArray image = Filler(4096);
        for (std::size_t g = 0; g < 3; ++g) {
            for (int w = 0; w < 11; ++w)
                PutWord(image, static_cast<int>(kPositions[g]) + 2 * w, kGenerals[g].words[w]);
        }
        return image;
    }

    static QTableView* Table(QWidget* window) { return FindChild<QTableView>(window, "CandidateTable"); }
    static QString Cell(const QAbstractItemModel& model, int row, int column)
    {
        return model.data(model.index(row, column)).toString();
    }
    static QStringList Headers(const QAbstractItemModel& model)
    {
        QStringList headers;
        for (int c = 0; c < model.columnCount(); ++c)
            headers << model.headerData(c, Qt::Horizontal).toString();
        return headers;
    }
    static int SelectedRow(QWidget* window)
    {
        const QModelIndexList rows = Table(window)->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    // Shows the window modally and runs the script's steps on it; returns its modal result.
    int Run(TCandidateListWindow& window, const std::function<void(QWidget*)>& act)
    {
        TDialogScript script;
        script.Then(IsWindow(&window), [&](QWidget* w) {
            EXPECT_TRUE(Activate(w));
            act(w);
        });
        const int result = window.exec();
        EXPECT_TRUE(script.Done());
        return result;
    }

    TImageCandidates candidates_;
};

// One row per candidate in the run's order: its number, its position in hex and decimal, each
// field by its label, and the four words of the game's own between the fields, in hex.
TEST_F(CandidateListTest, ShowsEachCandidateWithItsPositionValuesAndOtherWords)
{
    TCandidateListModel model(candidates_, StatusLayout());
    const ModelCheck check(&model);
    EXPECT_EQ(Headers(model), (QStringList{"番号", "位置", "武力", "知力", "魅力", "外交", "忠誠", "兵数",
                                           "士気", "他の語"}));
    ASSERT_EQ(model.rowCount(), 3);
    const QStringList rows[] = {
        {"1", "0x00000BB9 (3001)", "70", "60", "50", "40", "90", "850", "66", "BEEF 1234 CAFE 5A5A"},
        {"2", "0x000004B0 (1200)", "70", "60", "50", "40", "80", "400", "55", "0001 0002 0003 0004"},
        {"3", "0x00000100 (256)", "70", "60", "50", "40", "100", "1000", "100", "FFFF 8000 7FFF 0000"},
    };
    for (int r = 0; r < 3; ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) cells << Cell(model, r, c);
        EXPECT_EQ(cells, rows[r]) << "row " << r;
    }
    // A realm's record has no words between its fields: no column for them.
    const TImageCandidates realms(GeneralsImage(), {8, 0}, 8);
    TCandidateListModel power(realms, NationalPowerLayout());
    const ModelCheck powerCheck(&power);
    power.Narrowing().SetHideOutOfRange(false);  // the generals' words are out of a realm's ranges
    power.Refresh();
    EXPECT_EQ(Headers(power), (QStringList{"番号", "位置", "金", "宝玉", "家畜", "劣鬼"}));
    EXPECT_EQ(Cell(power, 1, 1), QStringLiteral("0x00000000 (0)"));
}

// The window opens on the candidate the edit dialog shows; each way of going to a candidate
// closes it with that one, and Escape or 閉じる keep the dialog's.
TEST_F(CandidateListTest, OpensOnTheDialogsCandidateAndGoesToTheOneChosen)
{
    struct Way {
        const char* name;
        std::function<void(QWidget*)> act;
        int result;
        std::size_t chosen;
    };
    const Way ways[] = {
        {"EnterOnTheRowBelow",
         [](QWidget* w) {
             QTest::keyClick(Table(w), Qt::Key_Down);
             QTest::keyClick(Table(w), Qt::Key_Return);
         },
         mrOk, 2},
        {"DoubleClickOnTheFirstRow",
         [](QWidget* w) {
             QTableView* table = Table(w);
             const QRect cell = table->visualRect(table->model()->index(0, 2));
             QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
         },
         mrOk, 0},
        {"GoButtonAfterUp",
         [](QWidget* w) {
             QTest::keyClick(Table(w), Qt::Key_Up);
             QTest::mouseClick(Button(w, "GoButton"), Qt::LeftButton);
         },
         mrOk, 0},
        {"GoMnemonic", [](QWidget* w) { QTest::keyClick(w, Qt::Key_G, Qt::AltModifier); }, mrOk, 1},
        {"EscapeAfterMoving",
         [](QWidget* w) {
             QTest::keyClick(Table(w), Qt::Key_Down);
             QTest::keyClick(Table(w), Qt::Key_Escape);
         },
         mrCancel, 1},
        {"CloseButton", [](QWidget* w) { QTest::mouseClick(Button(w, "CloseButton"), Qt::LeftButton); },
         mrCancel, 1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto windowForm =
            MakeForm<TCandidateListWindow>(nullptr, candidates_, StatusLayout(), 1, TSaveIdentity());
        TCandidateListWindow& window = *windowForm;
        const ModelCheck check(Table(&window)->model());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("候補一覧"));
        const int result = Run(window, [&](QWidget* w) {
            EXPECT_EQ(SelectedRow(w), 1) << "the dialog's candidate";
            EXPECT_EQ(QApplication::focusWidget(), Table(w));
            way.act(w);
        });
        EXPECT_EQ(result, way.result);
        EXPECT_EQ(window.Chosen(), way.chosen);
    }
}

// The other save read at the candidates' positions: its values beside the current ones, 「－」
// for a record it does not hold whole, the differing ones marked; 違う候補だけ keeps those, on
// the selected candidate when it is one of them. The second general differs (its troops), the
// first lies past the end of the shorter other save, the third is the same there.
TEST_F(CandidateListTest, ComparesWithAnotherSaveAndKeepsOnlyTheDifferingCandidates)
{
    QByteArray other = candidates_.image().left(1300);
    PutWord(other, 1200 + 16, 380);  // the second general lost 20 troops
    QByteArray longer = other;
    longer.append(candidates_.image().mid(1300));  // the same, whole: the third is the same there
    const QString path = WriteFile(QStringLiteral("avsave00.dat"), other);

    const auto windowForm =
        MakeForm<TCandidateListWindow>(nullptr, candidates_, StatusLayout(), 0, TSaveIdentity());
    TCandidateListWindow& window = *windowForm;
    const ModelCheck check(Table(&window)->model());
    auto* only = FindChild<QCheckBox>(&window, "DifferingOnlyBox");
    EXPECT_FALSE(only->isEnabled()) << "nothing to filter before a comparison";
    window.CompareWith(path);
    const TCandidateListModel& model = window.Model();
    ASSERT_NE(model.Comparison(), nullptr);
    EXPECT_EQ(Headers(model),
              (QStringList{"番号", "違い", "位置", "武力", "比較", "知力", "比較", "魅力", "比較", "外交",
                           "比較", "忠誠", "比較", "兵数", "比較", "士気", "比較", "他の語", "比較"}));
    EXPECT_EQ(model.headerData(14, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("兵数（比較するセーブ）"));
    const int mark = 1, troops = 13, troopsThen = 14, othersThen = 18;
    EXPECT_EQ(Cell(model, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(model, 0, mark), QStringLiteral("＊")) << "past the other save's end";
    EXPECT_EQ(Cell(model, 0, troops), QStringLiteral("850"));
    EXPECT_EQ(Cell(model, 0, troopsThen), QStringLiteral("－"));
    EXPECT_EQ(Cell(model, 0, othersThen), QStringLiteral("－"));
    EXPECT_EQ(Cell(model, 1, mark), QStringLiteral("＊"));
    EXPECT_EQ(Cell(model, 1, troops), QStringLiteral("400"));
    EXPECT_EQ(Cell(model, 1, troopsThen), QStringLiteral("380"));
    EXPECT_TRUE(model.data(model.index(1, troopsThen), Qt::ForegroundRole).isValid())
        << "the differing value";
    EXPECT_FALSE(model.data(model.index(1, troopsThen - 2), Qt::ForegroundRole).isValid()) << "an equal one";
    EXPECT_EQ(Cell(model, 2, mark), QString()) << "the third general is the same";
    EXPECT_EQ(Cell(model, 2, troopsThen), QStringLiteral("1000"));
    EXPECT_EQ(Cell(model, 2, othersThen), QStringLiteral("FFFF 8000 7FFF 0000"));

    ASSERT_TRUE(only->isEnabled());
    TDialogScript script;
    script.Then(IsWindow(&window), [&](QWidget* w) {
        ASSERT_TRUE(Activate(w));
        QTest::keyClick(Table(w), Qt::Key_Down);         // the second general, which differs
        QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);  // a mnemonic clicks a moment later
        EXPECT_TRUE(QTest::qWaitFor([&] { return only->isChecked(); }));
        EXPECT_EQ(model.rowCount(), 2);
        EXPECT_EQ(Cell(model, 0, 0), QStringLiteral("1"));
        EXPECT_EQ(Cell(model, 1, 0), QStringLiteral("2"));
        EXPECT_EQ(SelectedRow(w), 1) << "the selected candidate stays selected";
        EXPECT_EQ(QApplication::focusWidget(), Table(w));
        // Against the whole other save only the second general differs: one row, Enter on it.
        window.CompareWith(WriteFile(QStringLiteral("avsave00.dat"), longer));
        EXPECT_TRUE(only->isChecked());
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(Cell(model, 0, 0), QStringLiteral("2"));
        QTest::keyClick(Table(w), Qt::Key_Return);
    });
    EXPECT_EQ(window.exec(), mrOk);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(window.Chosen(), 1u);
    EXPECT_EQ(ReadFile(path), longer) << "the other save is only read";
}

// A save that cannot be read is told and changes nothing in the list.
TEST_F(CandidateListTest, AnOtherSaveThatCannotBeReadIsToldAndTheListStays)
{
    const auto windowForm =
        MakeForm<TCandidateListWindow>(nullptr, candidates_, StatusLayout(), 0, TSaveIdentity());
    TCandidateListWindow& window = *windowForm;
    const ModelCheck check(Table(&window)->model());
    TDialogScript script;
    script.Box();
    window.CompareWith(Path(QStringLiteral("missing.dat")));
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_TRUE(
        script.Boxes()[0].text.startsWith(QStringLiteral("比較するセーブデータを読み込めませんでした。\n")))
        << script.Boxes()[0].text.toStdString();
    EXPECT_TRUE(script.Boxes()[0].text.contains(QStringLiteral("missing.dat")));
    EXPECT_EQ(script.Boxes()[0].caption, QStringLiteral("候補一覧"));
    EXPECT_EQ(window.Model().Comparison(), nullptr);
    EXPECT_FALSE(FindChild<QCheckBox>(&window, "DifferingOnlyBox")->isEnabled());
}

// 別のセーブと比べる opens the save files' open dialog in the searched save's folder, with
// nothing chosen (the searched save itself is no comparison); the file chosen there is compared.
TEST_F(CandidateListTest, TheCompareButtonOpensTheSaveDialogInTheSavesFolder)
{
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), candidates_.image());
    QByteArray before = candidates_.image();
    PutWord(before, 3001, 71);
    const QString other = WriteFile(QStringLiteral("avsave02.dat"), before);
    const auto windowForm =
        MakeForm<TCandidateListWindow>(nullptr, candidates_, StatusLayout(), 0, SaveAt(save));
    TCandidateListWindow& window = *windowForm;
    const ModelCheck check(Table(&window)->model());
    TDialogScript script;
    script.Then(IsWindow(&window), [&](QWidget* w) {
        ASSERT_TRUE(Activate(w));
        QTest::keyClick(w, Qt::Key_C, Qt::AltModifier);
    });
    script.Then(Is<QFileDialog>(), [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QFileInfo(save).canonicalPath());
        EXPECT_EQ(dialog->nameFilters().value(0),
                  QStringLiteral("セーブデータ（avsave*.dat） (avsave*.dat)"));
        EXPECT_EQ(FindChild<QLineEdit>(dialog, "fileNameEdit")->text(), QString()) << "nothing chosen";
        auto* name = FindChild<QLineEdit>(dialog, "fileNameEdit");
        QTest::keyClicks(name, other);
        QTest::keyClick(name, Qt::Key_Return);
    });
    script.Then(IsWindow(&window), [&](QWidget* w) {
        ASSERT_NE(window.Model().Comparison(), nullptr);
        EXPECT_EQ(window.Model().Comparison()->Differing(), std::vector<std::size_t>{0});
        w->close();
    });
    window.exec();
    EXPECT_TRUE(script.Done());
}

// A million candidates (a file of repeated values): the list opens on the last one showing the
// records of the rows in view alone, and scrolls from end to start the same way. The rows are
// built first: the filter that hides out-of-range values looks at every kept record then, in
// memory, as the window is made, and once only; what is counted next is what the shown list
// looks at after that.
TEST_F(CandidateListTest, AMillionCandidatesOpenAndScrollShowingOnlyTheRowsInView)
{
    constexpr std::size_t kMillion = 1000000;
    QByteArray image(static_cast<int>(kMillion + kLength), '\0');
    std::vector<std::int64_t> positions(kMillion);
    for (std::size_t i = 0; i < kMillion; ++i) positions[i] = static_cast<std::int64_t>(kMillion - 1 - i);
    const TImageCandidates many(image, std::move(positions), kLength);
    const auto windowForm =
        MakeForm<TCandidateListWindow>(nullptr, many, StatusLayout(), kMillion - 1, TSaveIdentity());
    TCandidateListWindow& window = *windowForm;
    const ModelCheck check(Table(&window)->model());
    ASSERT_TRUE(window.Model().Narrowing().HideOutOfRange()) << "the rows were built through the filter";
    EXPECT_LT(many.looks.load(), static_cast<int>(kMillion + 2000)) << "one pass of the filter";
    many.looks = 0;
    Run(window, [&](QWidget* w) {
        QTableView* table = Table(w);
        EXPECT_EQ(table->model()->rowCount(), static_cast<int>(kMillion));
        EXPECT_EQ(SelectedRow(w), static_cast<int>(kMillion - 1));
        QTest::qWait(50);
        EXPECT_GT(many.looks.load(), 0) << "the rows in view are shown from the list's records";
        EXPECT_LT(many.looks.load(), 2000) << "only the rows in view are shown";
        QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
        for (int page = 0; page < 20; ++page) QTest::keyClick(table, Qt::Key_PageDown);
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
        QTest::qWait(50);
        EXPECT_LT(many.looks.load(), 6000);
        EXPECT_EQ(Cell(*table->model(), 0, 1), QStringLiteral("0x000F423F (999999)"));
        w->close();
    });
}

}  // namespace
}  // namespace arcsaga::test
