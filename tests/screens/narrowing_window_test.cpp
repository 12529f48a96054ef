// The candidate list's narrowing through its window: conditions set in its editors, rounds over
// three saves, the round taken back, the earlier save chosen; its colours readable under a dark
// palette; its first size inside the screen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "image_candidates.h"
#include "patch/record_kind.h"
#include "screen_fixture.h"
#include "screens/candidate_list_model.h"
#include "support/model_check.h"
#include "screens/candidate_list_window.h"

namespace arcsaga::test {
namespace {

constexpr int kLength = 22;
constexpr int kGenerals = 40, kTarget = 17, kAlsoFell = 30, kStride = 90, kFirst = 200;

// Forty generals with the same four known values; the troops of two of them given.
QByteArray Generals(int targetTroops, int alsoFellTroops)
{
    QByteArray image(kFirst + kGenerals * kStride + 64, '\x11');
    for (int k = 0; k < kGenerals; ++k) {
        int troops = 300 + 10 * k;
        if (k == kTarget)
            troops = targetTroops;
        if (k == kAlsoFell)
            troops = alsoFellTroops;
        image = Planted(std::move(image), {{StatusKind(),
                                            static_cast<std::size_t>(kFirst + k * kStride),
                                            {70, 60, 50, 40, 80, troops, 90}}});
    }
    return image;
}

std::vector<std::int64_t> Positions()
{
    std::vector<std::int64_t> positions;
    for (int k = kGenerals - 1; k >= 0; --k) positions.push_back(kFirst + k * kStride);
    return positions;  // nearest the end first
}

// The candidate (0 = the one nearest the end) of general k.
std::size_t CandidateOf(int k)
{
    return static_cast<std::size_t>(kGenerals - 1 - k);
}

void Choose(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
}

// WCAG's contrast ratio of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class NarrowingWindowTest : public ScreenTest {
protected:
    QStringList Rows(const TCandidateListModel& model) const
    {
        QStringList numbers;
        for (int r = 0; r < model.rowCount(); ++r) numbers << model.data(model.index(r, 0)).toString();
        return numbers;
    }
    static QString Number(int k) { return QString::number(CandidateOf(k) + 1); }
};

// First save (troops 800 and 700) → the save searched (600, 650) → third save (900, 650), the
// others' troops the same throughout. Round one: troops 減った, the rest 同じ, 条件に合う候補だけ:
// the two that fell. Round two with the third save: troops 増えた: the target alone. 一つ戻す:
// the two again, with round one's conditions back in the editors. The first save as the later
// moment: nobody's troops fell.
TEST_F(NarrowingWindowTest, ConditionsAndRoundsNarrowToTheTargetAndTakeBackRestores)
{
    const TImageCandidates candidates(Generals(600, 650), Positions(), kLength);
    const QString searched = WriteFile(QStringLiteral("avsave02.dat"), candidates.image());
    const QString first = WriteFile(QStringLiteral("avsave01.dat"), Generals(800, 700));
    const QString third = WriteFile(QStringLiteral("avsave03.dat"), Generals(900, 650));
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(now.addSecs(-7200), QFileDevice::FileModificationTime));
    file.close();

    TNarrowing narrowing(candidates, StatusLayout());
    const auto windowForm =
        MakeForm<TCandidateListWindow>(nullptr, candidates, StatusLayout(), 0, SaveAt(searched), &narrowing);
    TCandidateListWindow& window = *windowForm;
    const ModelCheck check(FindChild<QTableView>(&window, "CandidateTable")->model());
    const TCandidateListModel& model = window.Model();
    EXPECT_FALSE(window.ConditionBox(0)->isEnabled()) << "no condition before a comparison";

    window.CompareWith(first);
    ASSERT_EQ(narrowing.RoundCount(), 1u);
    EXPECT_TRUE(FindChild<QRadioButton>(&window, "EarlierButton")->isChecked())
        << "the older file is the earlier";
    EXPECT_EQ(model.rowCount(), kGenerals) << "問わない keeps every candidate";
    for (int i = 0; i < 7; ++i) Choose(window.ConditionBox(i), QStringLiteral("同じ"));
    Choose(window.ConditionBox(5), QStringLiteral("減った"));
    EXPECT_EQ(model.rowCount(), kGenerals) << "conditions apply once 条件に合う候補だけ is on";
    QTest::mouseClick(FindChild<QCheckBox>(&window, "MatchOnlyBox"), Qt::LeftButton);
    EXPECT_EQ(Rows(model), (QStringList{Number(kAlsoFell), Number(kTarget)}));
    auto* rounds = FindChild<QListWidget>(&window, "RoundList");
    ASSERT_EQ(rounds->count(), 1);
    EXPECT_TRUE(rounds->item(0)->text().contains(QStringLiteral("兵数 減った")))
        << rounds->item(0)->text().toStdString();
    EXPECT_TRUE(rounds->item(0)->text().endsWith(QStringLiteral("40 件中 2 件")))
        << rounds->item(0)->text().toStdString();

    window.CompareNextWith(third);
    ASSERT_EQ(narrowing.RoundCount(), 2u);
    EXPECT_EQ(narrowing.Round(1).inputCount, 2u) << "the third save read at the two left";
    EXPECT_EQ(window.ConditionBox(5)->currentText(), QStringLiteral("問わない"))
        << "a new round, new conditions";
    EXPECT_FALSE(FindChild<QCheckBox>(&window, "MatchOnlyBox")->isChecked());
    Choose(window.ConditionBox(5), QStringLiteral("増えた"));
    QTest::mouseClick(FindChild<QCheckBox>(&window, "MatchOnlyBox"), Qt::LeftButton);
    EXPECT_EQ(Rows(model), QStringList{Number(kTarget)});
    EXPECT_EQ(rounds->count(), 2);

    QTest::mouseClick(FindChild<QPushButton>(&window, "TakeBackButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(model), (QStringList{Number(kAlsoFell), Number(kTarget)}));
    EXPECT_EQ(window.ConditionBox(5)->currentText(), QStringLiteral("減った"));
    EXPECT_EQ(window.ConditionBox(0)->currentText(), QStringLiteral("同じ"));
    EXPECT_EQ(rounds->count(), 1);

    QTest::mouseClick(FindChild<QRadioButton>(&window, "LaterButton"), Qt::LeftButton);
    EXPECT_EQ(model.rowCount(), 0) << "from the searched save to the first, troops only rose";
    // ＋n with its amount: from 600 to 800 and 650 to 700 when the first save is the later.
    Choose(window.ConditionBox(5), QStringLiteral("＋n"));
    EXPECT_TRUE(window.AmountBox(5)->isEnabled());
    window.AmountBox(5)->setValue(200);
    EXPECT_EQ(Rows(model), QStringList{Number(kTarget)});
}

// Under a dark palette (Fusion's dark colours, whose white on the highlight reads poorly) the
// tinted row of a differing candidate is readable, and a differing value stands out readable
// too (contrast of at least 4.5 to 1).
TEST_F(NarrowingWindowTest, DifferingRowsAndValuesAreReadableUnderADarkPalette)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark);
    const TImageCandidates candidates(Generals(600, 650), Positions(), kLength);
    const QString other = WriteFile(QStringLiteral("avsave01.dat"), Generals(800, 650));
    {
        const auto windowForm =
            MakeForm<TCandidateListWindow>(nullptr, candidates, StatusLayout(), 0, TSaveIdentity());
        TCandidateListWindow& window = *windowForm;
        const ModelCheck check(FindChild<QTableView>(&window, "CandidateTable")->model());
        window.CompareWith(other);
        const TCandidateListModel& model = window.Model();
        const int row = model.RowOf(CandidateOf(kTarget));
        ASSERT_GE(row, 0);
        int troopsThen = -1;
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.IsComparisonColumn(c) && model.headerData(c, Qt::Horizontal, Qt::ToolTipRole)
                                                   .toString()
                                                   .startsWith(QStringLiteral("兵数")))
                troopsThen = c;
        }
        ASSERT_GE(troopsThen, 0);
        const QColor rowColour = model.data(model.index(row, 0), Qt::BackgroundRole).value<QBrush>().color();
        const QVariant given = model.data(model.index(row, 0), Qt::ForegroundRole);
        const QColor rowText = given.isValid() ? given.value<QBrush>().color() : dark.color(QPalette::Text);
        EXPECT_GE(Contrast(rowColour, rowText), 4.5) << "the row's own text";
        const QColor value =
            model.data(model.index(row, troopsThen), Qt::BackgroundRole).value<QBrush>().color();
        const QColor valueText =
            model.data(model.index(row, troopsThen), Qt::ForegroundRole).value<QBrush>().color();
        EXPECT_GE(Contrast(value, valueText), 4.5) << "the differing value";
        EXPECT_NE(value, rowColour) << "the value stands out of its row";
        const int same = model.RowOf(CandidateOf(0));
        EXPECT_FALSE(model.data(model.index(same, 0), Qt::BackgroundRole).isValid())
            << "a candidate that is the same";
    }
    QApplication::setPalette(before);
}

// The first size: never beyond the screen's free area; where the screen is wide enough, every
// column (a value and its comparison per field) without scrolling, the position column no
// wider than its text needs.
TEST_F(NarrowingWindowTest, TheFirstSizeFitsTheScreenAndShowsEveryColumn)
{
    const TImageCandidates candidates(Generals(600, 650), Positions(), kLength);
    const auto windowForm =
        MakeForm<TCandidateListWindow>(nullptr, candidates, StatusLayout(), 0, TSaveIdentity());
    TCandidateListWindow& window = *windowForm;
    const ModelCheck check(FindChild<QTableView>(&window, "CandidateTable")->model());
    window.CompareWith(WriteFile(QStringLiteral("avsave01.dat"), Generals(800, 650)));
    window.show();
    QApplication::processEvents();
    const QRect room = window.screen()->availableGeometry();
    EXPECT_LE(window.frameGeometry().width(), room.width());
    EXPECT_LE(window.frameGeometry().height(), room.height());
    auto* table = FindChild<QTableView>(&window, "CandidateTable");
    const QFontMetrics metrics = table->fontMetrics();
    int position = -1;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        if (table->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("位置"))
            position = c;
    }
    ASSERT_GE(position, 0);
    EXPECT_LE(table->columnWidth(position),
              metrics.horizontalAdvance(PositionText(kFirst + (kGenerals - 1) * kStride)) +
                  4 * metrics.averageCharWidth());
    if (room.width() >= 1280) {
        int columns = 0;
        for (int c = 0; c < table->model()->columnCount(); ++c) columns += table->columnWidth(c);
        EXPECT_LE(columns, table->viewport()->width()) << "every column in view";
    }
    window.close();
}

}  // namespace
}  // namespace arcsaga::test
