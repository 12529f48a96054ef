// The About box as designed: its parts and places, the credit lines of Memo1 and its two pictures.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTextBlock>

#include "about/about_box_fixture.h"
#include "support/find_child.h"
#include "support/widget_names.h"

namespace arcsaga::test {
namespace {

struct TPlace {
    const char* name;
    const char* parent;
    QRect geometry;  // left, top, width, height within the parent
};

// Places are relative to the parent: pbxView at 8, 52 in Panel1 stands at 20, 56 in the form and
// reaches down to row 255. Memo1, a child of the form on rows 224 to 252, overlaps it.
const TPlace kPlaces[] = {
    {"Panel1", "frmAboutMan", {12, 4, 317, 257}}, {"imgBack", "Panel1", {8, 52, 300, 200}},
    {"Image2", "Panel1", {12, 12, 32, 32}},       {"Label1", "Panel1", {112, 20, 87, 15}},
    {"pbxView", "Panel1", {8, 52, 300, 200}},     {"Button1", "frmAboutMan", {120, 268, 101, 25}},
    {"Memo1", "frmAboutMan", {20, 224, 301, 29}},
};

using AboutLayoutTest = AboutBoxTest;

TEST_F(AboutLayoutTest, PartsStandWhereTheyAreDesigned)
{
    auto box = NewBox();
    EXPECT_EQ(box->objectName(), QStringLiteral("frmAboutMan"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(box->size(), QSize(344, 302)) << "the client area";
    for (const TPlace& place : kPlaces) {
        auto* part = FindChild<QWidget>(box.get(), place.name);
        EXPECT_EQ(part->parentWidget()->objectName(), QString::fromLatin1(place.parent)) << place.name;
        EXPECT_EQ(part->geometry(), place.geometry) << place.name;
    }
    // Only pbxView shows the credits: imgBack holds the background, Memo1 the lines.
    EXPECT_TRUE(FindChild<QWidget>(box.get(), "imgBack")->isHidden());
    // isHidden asks about the part itself. It stays false for a child that is invisible only
    // because its window is not on screen, so these checks need no shown box.
    EXPECT_TRUE(FindChild<QWidget>(box.get(), "Memo1")->isHidden());
    EXPECT_FALSE(FindChild<QWidget>(box.get(), "pbxView")->isHidden());

    auto* label = FindChild<QLabel>(box.get(), "Label1");
    EXPECT_EQ(label->text(), QStringLiteral("Ａｂｏｕｔ 情報"));
    EXPECT_TRUE(label->font().bold() && label->font().italic());
    EXPECT_EQ(label->font().pixelSize(), 15);
    EXPECT_EQ(label->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(box->font().pixelSize(), 12);

    auto* ok = FindChild<QPushButton>(box.get(), kAboutOkButton);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_FALSE(ok->isDefault());
}

TEST_F(AboutLayoutTest, MemoHoldsTheTwentyTwoCreditLines)
{
    auto box = NewBox();
    auto* memo = FindChild<QPlainTextEdit>(box.get(), "Memo1");
    const QTextDocument* doc = memo->document();
    // A block number past the end gives an empty text, which the blank-line checks below would
    // accept, so the count must hold first. The frame tests rest on it too: 22 lines at a pitch of
    // 19 make 418 rows, one less than their cycle of 419 ticks.
    ASSERT_EQ(doc->blockCount(), 22);
    const auto line = [doc](int number) { return doc->findBlockByNumber(number - 1).text(); };

    for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 16, 18, 21, 22})
        EXPECT_EQ(line(number), QString()) << "line " << number;
    EXPECT_EQ(line(12), QStringLiteral("           ARCVALE SAGA"));
    EXPECT_EQ(line(13), QStringLiteral("           ～ミレナ覚醒～ "));
    EXPECT_EQ(line(15), QStringLiteral("           改造プログラム"));
    EXPECT_EQ(line(17), QStringLiteral("            Version 1.00"));
    // Lines 19 and 20 are our own credits, indented by two and by nine spaces.
    for (const auto& [number, indent] : {std::pair{19, 2}, std::pair{20, 9}}) {
        const QString text = line(number);
        ASSERT_GT(text.size(), indent) << "line " << number;
        EXPECT_EQ(text.left(indent), QString(indent, QLatin1Char(' '))) << "line " << number;
        EXPECT_NE(text.at(indent), QLatin1Char(' ')) << "line " << number;
    }

    const QFont font = memo->font();
    EXPECT_EQ(font.family(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.pixelSize(), 15);
}

TEST_F(AboutLayoutTest, PicturesAreTheBackgroundOf256ColoursAndTheEmblemOf16)
{
    auto box = NewBox();
    // Read straight from the view, because the fixture's Background converts to RGB32 and would
    // lose the palette checked here.
    const QImage back = FindChild<TPictureView>(box.get(), "imgBack")->Picture();
    const QImage emblem = FindChild<TPictureView>(box.get(), "Image2")->Picture();
    EXPECT_EQ(back.size(), QSize(300, 200));
    EXPECT_EQ(back.format(), QImage::Format_Indexed8);
    EXPECT_LE(back.colorCount(), 256);
    EXPECT_EQ(emblem.size(), QSize(32, 32));
    EXPECT_LE(emblem.colorCount(), 16);
    // colorCount is 0 for an image without a palette, which the upper limit alone would let
    // through.
    EXPECT_GT(emblem.colorCount(), 0) << "a paletted picture";
    // A picture, not a flat fill or a few bands: it uses most of its palette.
    QSet<int> used;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) used.insert(back.pixelIndex(x, y));
    // Counts the indices that pixels really use, not the palette's entries, so a full palette
    // behind a flat picture fails. The limit is half of 256.
    EXPECT_GT(used.size(), 128);
}

}  // namespace
}  // namespace arcsaga::test
