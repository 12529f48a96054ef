// The search screen's status bar shows a passing note whole: the bar is a little over 200 pixels
// wide and QStatusBar paints its note on one line, so the hand-over note was cut to
// 「別に起動されたプログラムから渡され」. The note now wraps onto more lines, and the bar and
// the window grow by them, below the body, which keeps its place.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <functional>

#include "platform/last_save.h"
#include "screen_fixture.h"
#include "screens/file_hand_over.h"
#include "screens/handed_file.h"
#include "screens/search_screen.h"
#include "screens/status_note.h"

namespace arcsaga::test {
namespace {

QRect Outer(const TForm& form)
{
    return {form.Left(), form.Top(), form.Width(), form.Height()};
}

// The kind's search screen with a placement stored for it: from the designed one, at its origin
// moved and its size grown by what place gives (x, y from the screen's available area; width,
// height added). The screen is made after the store.
QRect StoreSearchScreenPlacement(const TRecordKind& kind, const std::function<QRect(QRect, QRect)>& place)
{
    const QRect designed = Outer(*MakeForm<TSearchScreen>(nullptr, kind));
    const QRect stored = place(designed, QGuiApplication::primaryScreen()->availableGeometry());
    WritePlacement(
        QString::fromUtf8(kind.searchScreenKey.data(), static_cast<qsizetype>(kind.searchScreenKey.size())),
        stored);
    return stored;
}

QRect InWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// What a user sees of the note: every character of it on a line that fits the note's width, the
// lines one below the other inside the note, the note inside the window and clear of the
// screen's buttons.
void ExpectShownWhole(const TSearchScreen& screen, const QString& note)
{
    const auto* shown = FindChild<TStatusNote>(&screen, "StatusNote1");
    ASSERT_TRUE(shown->isVisible());
    const QStringList lines = shown->Lines();
    EXPECT_EQ(lines.join(QString()), note) << "no character left out";
    const QFontMetrics metrics(shown->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), shown->width()) << line.toStdString();
    EXPECT_GE(shown->height(), metrics.lineSpacing() * static_cast<int>(lines.size()) - metrics.leading())
        << "every line has its height";
    EXPECT_TRUE(screen.rect().contains(InWindow(shown))) << "inside the window";
    for (const char* name : {kSearchButton, kBackButton})
        EXPECT_FALSE(InWindow(Button(&screen, name)).intersects(InWindow(shown))) << name << " stays in view";
}

struct NoteCase {
    const char* name;
    const char* file;  // the save handed over, named in the note
};

const NoteCase kNotes[] = {
    {"SaveName", "avsave02.dat"},
    // One word wider than the bar: it is broken where it must be, never cut.
    {"NameWiderThanTheBar", "avsave_of_the_long_campaign_in_the_northern_provinces_02.dat"},
};

class StatusNoteTest : public ScreenTest, public ::testing::WithParamInterface<NoteCase> {};

// A note wider than the bar was cut off at the bar's end.
TEST_P(StatusNoteTest, TheHandOverNoteIsShownWholeOnBothScreens)
{
    for (const TRecordKind& kind : RecordKinds()) {
        SCOPED_TRACE(kind.key);
        const QString handed = WriteFile(QString::fromLatin1(GetParam().file), Filler(64));
        const auto screen = MakeForm<TSearchScreen>(nullptr, kind);
        ShowActive(*screen);
        const QRect before = Outer(*screen);
        const QRect searchButton = InWindow(Button(screen.get(), kSearchButton));
        auto* bar = FindChild<QStatusBar>(screen.get(), "StatusBar1");
        const int barHeight = bar->height();

        HandOverFile(handed);
        const QString note = screen->StatusNote();
        ASSERT_EQ(note, HandedOverNote(handed));
        ASSERT_GT(QFontMetrics(bar->font()).horizontalAdvance(note), bar->width())
            << "the note is wider than the bar, the case the bar cut";
        ExpectShownWhole(*screen, note);
        EXPECT_GT(bar->height(), barHeight) << "the bar took the lines";
        EXPECT_EQ(Outer(*screen).height() - before.height(), bar->height() - barHeight)
            << "the window grew by the lines, so the body keeps its size";
        EXPECT_EQ(InWindow(Button(screen.get(), kSearchButton)), searchButton) << "the body keeps its place";
        EXPECT_EQ(InWindow(bar).bottom(), screen->rect().bottom()) << "the bar stays at the bottom";

        bar->clearMessage();  // as when the note's time is up
        EXPECT_FALSE(FindChild<TStatusNote>(screen.get(), "StatusNote1")->isVisible());
        EXPECT_EQ(Outer(*screen), before) << "the lines are given back";
        EXPECT_EQ(bar->height(), barHeight);
        screen->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, StatusNoteTest, ::testing::ValuesIn(kNotes),
                         [](const auto& info) { return std::string(info.param.name); });

// A note that fits the bar changes nothing.
TEST_F(ScreenTest, ANoteThatFitsTheBarKeepsTheWindowAsItIs)
{
    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    ShowActive(*screen);
    const QRect before = Outer(*screen);
    auto* bar = FindChild<QStatusBar>(screen.get(), "StatusBar1");
    bar->showMessage(QStringLiteral("選びました"));
    ExpectShownWhole(*screen, QStringLiteral("選びました"));
    EXPECT_EQ(FindChild<TStatusNote>(screen.get(), "StatusNote1")->Grown(), 0);
    EXPECT_EQ(Outer(*screen), before);
}

// The screen that opens with a file handed over before it existed shows the note from its
// constructor, before its placement is applied: it grows once it is shown, from the stored size,
// and what it stores when it closes is its own placement without the note's lines (the next
// screen would otherwise open taller each time).
TEST_F(ScreenTest, TheNoteOfAScreenOpeningWithAHandedFileGrowsItOnceShownAndIsNotStored)
{
    const QString handed = WriteFile(QStringLiteral("avsave02.dat"), Filler(64));
    const QRect stored = StoreSearchScreenPlacement(StatusKind(), [](QRect designed, QRect area) {
        return QRect(area.left() + 40, area.top() + 30, designed.width() + 20, designed.height() + 10);
    });
    HandOverFile(handed);

    const auto screen = MakeForm<TSearchScreen>(nullptr, StatusKind());
    ASSERT_EQ(screen->StatusNote(), HandedOverNote(handed));
    ShowActive(*screen);
    const auto* note = FindChild<TStatusNote>(screen.get(), "StatusNote1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->Grown() > 0; })) << "grown once shown";
    ExpectShownWhole(*screen, HandedOverNote(handed));
    const int grown = note->Grown();
    EXPECT_EQ(Outer(*screen), stored.adjusted(0, 0, 0, grown)) << "the stored size, and the lines below it";

    screen->close();
    EXPECT_EQ(StoredPlacement(QString::fromUtf8(StatusKind().searchScreenKey.data(),
                                                static_cast<qsizetype>(StatusKind().searchScreenKey.size()))),
              stored)
        << "the window's own placement, without the note";
}

// A window at the bottom of its screen would put the note's lines below the screen's edge: it
// is raised for the time of the note, and goes back when the note goes.
TEST_F(ScreenTest, AWindowAtTheScreensBottomIsRaisedForTheNote)
{
    const QString handed = WriteFile(QStringLiteral("avsave02.dat"), Filler(64));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored = StoreSearchScreenPlacement(NationalPowerKind(), [](QRect designed, QRect screen) {
        return QRect(screen.left() + 50, screen.bottom() + 1 - designed.height(), designed.width(),
                     designed.height());
    });
    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    ShowActive(*screen);
    ASSERT_EQ(Outer(*screen), stored);

    HandOverFile(handed);
    ExpectShownWhole(*screen, HandedOverNote(handed));
    EXPECT_TRUE(area.contains(Outer(*screen))) << "the whole window, the note's lines too, on the screen";
    EXPECT_EQ(Outer(*screen).bottom(), area.bottom());

    FindChild<QStatusBar>(screen.get(), "StatusBar1")->clearMessage();
    EXPECT_EQ(Outer(*screen), stored) << "back where the user left it";
}

}  // namespace
}  // namespace arcsaga::test
