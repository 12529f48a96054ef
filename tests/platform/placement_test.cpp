// The placement store through a real form: good placements restored, missing, broken and
// harmful ones not applied, the round trip, and a store that cannot be written.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

#include "platform/application.h"
#include "platform/placement.h"
#include "support/dialog_script.h"
#include "support/fresh_store.h"
#include "support/notice_marker.h"
#include "tests/platform/test_form.h"

namespace arcsaga::test {
namespace {

const QString kKeyName = QStringLiteral("UNIT1");

// A test form that restores and stores its placement as every screen does.
class PlacedForm : public TestForm {
public:
    std::function<void()> afterStore;

protected:
    void FormClose() override
    {
        TestForm::FormClose();
        StorePlacement(*this, kKeyName);
        if (afterStore)
            afterStore();
    }
};

using Values = std::map<QString, QString>;

QRect Outer(const TForm& form)
{
    return {form.Left(), form.Top(), form.Width(), form.Height()};
}
QRect Screen()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}
QPoint CentreFor(const QSize& outer)
{
    return {std::max(0, (Screen().width() - outer.width()) / 2),
            std::max(0, (Screen().height() - outer.height()) / 2)};
}
QString Num(qint64 n)
{
    return QString::number(n);
}

class PlacementStore : public FreshStore {
protected:
    void Store(const Values& values)
    {
        QByteArray text = "[SOFTWARE]\n";
        for (const auto& [name, value] : values)
            text += "KVT\\ARCSAGA_E\\UNIT1\\" + name.toUtf8() + "=" + value.toUtf8() + "\n";
        WriteStoreText(text);
    }
    std::optional<QRect> Stored() const { return StoredPlacement(kKeyName); }
    // Shows the form modally and closes it by its title bar; returns its outer placement while shown.
    QRect ShowAndClose(PlacedForm& form)
    {
        QRect shown;
        TDialogScript script;
        script.Then(IsWindow(&form), [&shown, &form](QWidget*) {
            shown = Outer(form);
            form.close();
        });
        form.exec();
        EXPECT_TRUE(script.Done());
        return shown;
    }
};

// A stored placement that would hide the window, swamp the screen or leave it out of reach, or
// that cannot be read whole: the window must appear as at a first start, at its designed size
// and centred (a width of 0 or 1 once left a process running with no window to be seen).
struct BadPlacement {
    const char* name;
    std::function<Values()> values;
};
void PrintTo(const BadPlacement& c, std::ostream* os)
{
    *os << c.name;
}

Values Placement(qint64 top, qint64 left, qint64 width, qint64 height)
{
    return {{"Top", Num(top)}, {"Left", Num(left)}, {"Width", Num(width)}, {"Height", Num(height)}};
}

const BadPlacement kBadPlacements[] = {
    {"NoKey", [] { return Values{}; }},
    {"TopAndLeftOnly",
     [] {
         return Values{{"Top", "10"}, {"Left", "20"}};
     }},
    {"WidthIsText",
     [] {
         return Values{{"Top", "30"}, {"Left", "40"}, {"Width", "wide"}, {"Height", "260"}};
     }},
    {"WidthZero", [] { return Placement(30, 40, 0, 260); }},
    {"HeightZero", [] { return Placement(30, 40, 350, 0); }},
    {"WidthOne", [] { return Placement(30, 40, 1, 260); }},
    {"HeightOne", [] { return Placement(30, 40, 350, 1); }},
    {"NegativeWidth", [] { return Placement(30, 40, -350, 260); }},
    {"BelowTheDesignedSize", [] { return Placement(30, 40, 299, 199); }},
    {"AllLargest", [] { return Placement(2147483647, 2147483647, 2147483647, 2147483647); }},
    {"WidthLargest", [] { return Placement(30, 40, 2147483647, 260); }},
    {"WiderThanTheScreen", [] { return Placement(0, 0, Screen().width() + 1, 260); }},
    {"TallerThanTheScreen", [] { return Placement(0, 0, 350, Screen().height() + 1); }},
    {"LeftSmallest", [] { return Placement(30, -2147483648LL, 350, 260); }},
    {"TitleBarAboveTheScreen", [] { return Placement(-100, 40, 350, 260); }},
    {"TitleBarPartlyAboveTheScreen", [] { return Placement(Screen().top() - 1, 40, 350, 260); }},
    {"BelowTheScreen", [] { return Placement(Screen().bottom() - 10, 40, 350, 260); }},
    {"RightOfTheScreen", [] { return Placement(30, Screen().right() + 100, 350, 260); }},
    {"OnlyASliverOnTheLeft", [] { return Placement(30, Screen().left() - 350 + 47, 350, 260); }},
    {"OnlyASliverOnTheRight", [] { return Placement(30, Screen().right() - 46, 350, 260); }},
    // Partly beyond the screen: its buttons, or part of its title bar, out of sight. Such a
    // placement comes from another scale (QT_SCALE_FACTOR=2 halves the screen in the pixels
    // placements are kept in) or from a larger screen, and once showed the usage notes and the
    // main menu mostly off the screen.
    {"CentredOnAScreenTwiceAsLarge",
     [] {
         return Placement(Screen().top() + Screen().height() - 130, Screen().left() + Screen().width() - 175,
                          350, 260);
     }},
    {"PartlyOffTheRight", [] { return Placement(30, Screen().right() - 50, 350, 260); }},
    {"AGripOnTheRight", [] { return Placement(30, Screen().right() - 47, 350, 260); }},
    {"AGripOnTheLeft", [] { return Placement(30, Screen().left() - 350 + 48, 350, 260); }},
    {"TitleBarAtTheBottom",
     [] { return Placement(Screen().bottom() - TForm::kAssumedFrame.top() + 1, 40, 350, 260); }},
    {"OnePixelOffTheRight", [] { return Placement(30, Screen().right() - 350 + 2, 350, 260); }},
    {"OnePixelOffTheBottom", [] { return Placement(Screen().bottom() - 260 + 2, 40, 350, 260); }},
    {"OnePixelOffTheLeft", [] { return Placement(30, Screen().left() - 1, 350, 260); }},
};

class BadPlacementTest : public PlacementStore, public ::testing::WithParamInterface<BadPlacement> {};

TEST_P(BadPlacementTest, TheFormOpensCentredAtItsDesignedSizeAndStoresThat)
{
    Store(GetParam().values());
    PlacedForm form;
    const QRect designed = Outer(form);
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(Outer(form), designed) << "nothing of the placement was applied";
    EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
    const QRect shown = ShowAndClose(form);
    EXPECT_EQ(shown, QRect(CentreFor(designed.size()), designed.size()));
    EXPECT_EQ(Stored(), shown) << "the close stored the placement it had";
}

INSTANTIATE_TEST_SUITE_P(Values, BadPlacementTest, ::testing::ValuesIn(kBadPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// A placement the whole window is seen at is restored as stored and not moved, up to the
// screen's edges and at the least size the rule lets through.
struct GoodPlacement {
    const char* name;
    std::function<QRect()> placement;
};
void PrintTo(const GoodPlacement& c, std::ostream* os)
{
    *os << c.name;
}

const GoodPlacement kGoodPlacements[] = {
    {"Inside", [] { return QRect(40, 30, 350, 260); }},
    {"AtTheTopLeftCorner", [] { return QRect(Screen().topLeft(), QSize(350, 260)); }},
    {"AtTheBottomRightCorner",
     [] { return QRect(Screen().right() - 350 + 1, Screen().bottom() - 260 + 1, 350, 260); }},
    {"TheDesignedClientSize", [] { return QRect(40, 30, 300, 200); }},
    {"AsLargeAsTheScreen", [] { return Screen(); }},
};

class GoodPlacementTest : public PlacementStore, public ::testing::WithParamInterface<GoodPlacement> {};

TEST_P(GoodPlacementTest, AllFourValuesAreAppliedAndTheFormIsNotMoved)
{
    const QRect stored = GetParam().placement();
    Store(Placement(stored.top(), stored.left(), stored.width(), stored.height()));
    PlacedForm form;
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(form.Position(), TPosition::poDesigned);
    EXPECT_EQ(Outer(form), stored);
    EXPECT_EQ(ShowAndClose(form), stored);
}

INSTANTIATE_TEST_SUITE_P(Values, GoodPlacementTest, ::testing::ValuesIn(kGoodPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacementStore, StoreAndRestoreDoNotGrowTheFormByAFrameEachStart)
{
    Store(Placement(30, 40, 350, 260));
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        PlacedForm form;
        RestorePlacement(form, kKeyName);
        EXPECT_EQ(ShowAndClose(form), QRect(40, 30, 350, 260));
        EXPECT_EQ(Stored(), QRect(40, 30, 350, 260));
    }
}

// A settings file that cannot be written once showed an error box at every close, even between
// a change and its closing message. Now the user is told once per run, in Japanese, where and
// why, in a warning box that comes from the event loop after the close, never from inside it.
TEST_F(PlacementStore, AStoreThatCannotBeWrittenIsToldOnceAfterTheCloseSayingWhereAndWhy)
{
    MakeStoreUnwritable();
    TDialogScript boxes;
    boxes.Box();  // the one notice
    for (int close = 1; close <= 3; ++close) {
        SCOPED_TRACE(close);
        PlacedForm form;
        bool boxInsideTheClose = true;
        const std::size_t before = boxes.Boxes().size();
        form.afterStore = [&] {
            boxInsideTheClose = boxes.Boxes().size() != before || QApplication::activeModalWidget() != &form;
        };
        ShowAndClose(form);
        EXPECT_FALSE(boxInsideTheClose) << "the close went on without a box";
        EXPECT_EQ(form.closes, 1);
        EXPECT_FALSE(form.isVisible()) << "the form closes all the same";
        if (close == 1) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Boxes().size() == 1; })) << "the notice came";
        }
    }
    // A second notice, posted by a later close, would come before the marker.
    boxes.Box();
    PostNoticeMarker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Done(); }));
    ASSERT_EQ(boxes.Boxes().size(), 2u) << "one message per run";
    EXPECT_EQ(boxes.Boxes()[1].text, NoticeMarkerText());
    const TSeenBox& seen = boxes.Boxes()[0];
    const QStringList lines = seen.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << seen.text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("ウィンドウの位置を保存できませんでした。"));
    EXPECT_EQ(lines[1], QDir::toNativeSeparators(TRegistry::StoreFile()));
    EXPECT_EQ(lines[2], QStringLiteral("パスの途中にフォルダではないものがあります（ENOTDIR）"));
    EXPECT_EQ(seen.caption, TApplication::Title());
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
}

// A settings file that cannot be parsed is no reason to lose placements from now on: it is kept
// aside and the screens open as at a first start, storing into a fresh file.
TEST_F(PlacementStore, ACorruptStoreIsKeptAsideAndAFreshOneTakesThePlacement)
{
    const QByteArray corrupt = "[SOFTWARE\nKVT\\ARCSAGA_E\\UNIT1\\Top=30\n";
    WriteStoreText(corrupt);
    PlacedForm form;
    const QRect designed = Outer(form);
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
    const QRect shown = ShowAndClose(form);
    EXPECT_EQ(shown, QRect(CentreFor(designed.size()), designed.size()));
    EXPECT_EQ(Stored(), shown);
    const QStringList aside = QDir(Folder()).entryList({QStringLiteral("store.ini.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
    QFile kept(QDir(Folder()).filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), corrupt) << "the corrupt file is kept as it was";
}

}  // namespace
}  // namespace arcsaga::test
