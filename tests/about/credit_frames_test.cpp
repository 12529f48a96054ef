// The About box's frames, read from pbxView's bitmap tick by tick.
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include "about/about_box_fixture.h"
#include "support/find_child.h"

namespace arcsaga::test {
namespace {

// The first credit line ("ARCVALE SAGA") is line 12; with the designed font's pitch of 19 its top
// starts at 11 * 19 = 209, and the picture's lowest row is 199.
constexpr int kFirstCreditLine = 11;
constexpr int kLowestRow = 199;
constexpr int kCycle = 419;

// Rows between the top of a text line and its first inked row in the given font: the glyphs of a
// line do not reach the very top of its cell, so a line is seen a few ticks after its top enters.
int InkOffset(const QFont& font, const QString& text)
{
    QImage scratch(300, 3 * QFontMetrics(font).height(), QImage::Format_RGB32);
    scratch.fill(Qt::white);
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(0, painter.fontMetrics().ascent()), text);
    painter.end();
    return TopRowOf(scratch, kBlack);
}

QString MemoLine(const TAboutBox& box, int index)
{
    auto* memo = FindChild<QPlainTextEdit>(&box, "Memo1");
    return memo->document()->findBlockByNumber(index).text();
}

using CreditFramesTest = AboutBoxTest;

TEST_F(CreditFramesTest, PictureIsWhiteUntilTheFirstTick)
{
    auto box = NewBox();
    auto* view = FindChild<TPictureView>(box.get(), "pbxView");
    auto* timer = FindChild<QTimer>(box.get(), "Timer1");
    // FormCreate used the canvas, which gave pbxView a white bitmap of its size, and started the
    // 100 ms timer; nothing has been drawn on it yet.
    const QImage frame = Frame(*box);
    ASSERT_EQ(frame.size(), QSize(300, 200));
    QImage white(frame.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(frame, white);
    EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_RGB32), white)
        << "the control shows its bitmap";
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
}

TEST_F(CreditFramesTest, FirstTenTicksShowOnlyTheBackground)
{
    auto box = NewBox();
    const QImage background = Background(*box);
    ASSERT_EQ(background.size(), QSize(300, 200));
    // The credits are told apart by their exact colours, which the background must not hold.
    ASSERT_EQ(TopRowOf(background, kBlack), -1);
    ASSERT_EQ(TopRowOf(background, kShadowGrey), -1);

    auto* view = FindChild<TPictureView>(box.get(), "pbxView");
    for (int tick = 1; tick <= 10; ++tick) {
        Tick(*box);
        ASSERT_EQ(Frame(*box), background) << "tick " << tick;
    }
    EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_RGB32), background)
        << "the control shows the frame drawn on its bitmap";
}

TEST_F(CreditFramesTest, FirstCreditLineEntersAtTheEleventhTickItsShadowAtTheFourteenth)
{
    auto box = NewBox();
    const QFont font = FindChild<TPictureView>(box.get(), "pbxView")->Canvas().font;
    const int ink = InkOffset(font, MemoLine(*box, kFirstCreditLine));
    ASSERT_GE(ink, 0);

    // A line's top enters row 199 at tick 11 (its shadow's at tick 14, 3 rows lower); its ink
    // shows `ink` ticks later, in the lowest row, and then climbs one row per tick.
    const int textTick = 11 + ink;
    const int shadowTick = 14 + ink;
    QImage textEnters, shadowEnters;
    for (int tick = 1; tick <= shadowTick + 5; ++tick) {
        Tick(*box);
        const QImage frame = Frame(*box);
        const int textRow = TopRowOf(frame, kBlack);
        const int shadowRow = TopRowOf(frame, kShadowGrey);
        if (tick < textTick)
            EXPECT_EQ(textRow, -1) << "tick " << tick;
        else
            EXPECT_EQ(textRow, kLowestRow - (tick - textTick)) << "tick " << tick;
        if (tick < shadowTick)
            EXPECT_EQ(shadowRow, -1) << "tick " << tick;
        else
            EXPECT_EQ(shadowRow, kLowestRow - (tick - shadowTick)) << "tick " << tick;
        if (tick == textTick)
            textEnters = frame;
        if (tick == shadowTick)
            shadowEnters = frame;
    }

    // The shadow's first row is the text's first row moved 3 pixels right (where the text,
    // drawn over it, does not cover it).
    int shadowPixels = 0;
    for (int x = 0; x + 3 < 300; ++x) {
        const bool text = textEnters.pixel(x, kLowestRow) == kBlack;
        const QRgb shadow = shadowEnters.pixel(x + 3, kLowestRow);
        if (text) {
            EXPECT_TRUE(shadow == kShadowGrey || shadow == kBlack) << "column " << x;
        }
        if (shadow == kShadowGrey) {
            EXPECT_TRUE(text) << "column " << x;
        }
        shadowPixels += shadow == kShadowGrey ? 1 : 0;
    }
    EXPECT_GT(shadowPixels, 0);
}

TEST_F(CreditFramesTest, OffsetReturnsToZeroAfter419Ticks)
{
    auto box = NewBox();
    const QImage background = Background(*box);
    constexpr int kProbe = 150;  // a tick when credits are in the picture
    QImage probe, oneShort;
    for (int tick = 1; tick <= kProbe + kCycle; ++tick) {
        Tick(*box);
        if (tick == kProbe)
            probe = Frame(*box);
        if (tick == kCycle) {
            // Offset -418: every line is above the picture, and no trace of earlier frames stays.
            EXPECT_EQ(Frame(*box), background);
        }
        if (tick == kProbe + kCycle - 1)
            oneShort = Frame(*box);
    }
    ASSERT_NE(TopRowOf(probe, kBlack), -1);
    ASSERT_NE(TopRowOf(probe, kShadowGrey), -1);
    EXPECT_EQ(Frame(*box), probe) << "the frames repeat every 419 ticks";
    EXPECT_NE(oneShort, probe) << "not every 418";
}

TEST_F(CreditFramesTest, EachBoxStartsItsCreditsAfresh)
{
    auto first = NewBox();
    Tick(*first, 150);
    const QImage after150 = Frame(*first);
    first.reset();

    auto second = NewBox();
    const QImage background = Background(*second);
    Tick(*second);
    EXPECT_EQ(Frame(*second), background) << "the offset starts at 0 in every new box";
    Tick(*second, 149);
    EXPECT_EQ(Frame(*second), after150);
}

}  // namespace
}  // namespace arcsaga::test
