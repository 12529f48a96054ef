// The About box: the credits of Memo1 scroll upwards over imgBack's picture, ten frames a second.
#include "about/about_box.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <cstdlib>
#include <utility>

#include "about/picture_view.h"
#include "platform/placement.h"
#include "ui_about_box.h"

namespace arcsaga {

namespace {

// Draws lines of text with a grey shadow over a picture and moves them up one pixel per timer
// tick, starting over when they have all passed. The constructor builds the widgets and connects
// the timer and the button. FormCreate then prepares pbxView's canvas and starts the timer, and
// each tick redraws the whole frame. ScrollOffset carries the position from one tick to the next.
// FormCreate restores the window placement and FormClose stores it, under the same key.
const QString kPlacementKey = QStringLiteral("Aboutman");
constexpr int kTimerInterval = 100;  // ms
const QColor kShadowColour(128, 128, 128);
constexpr int kShadowOffset = 3;
constexpr int kTextLeft = 20;
constexpr int kLinePadding = 4;  // pitch = |font height| + this

// Sets a widget's font height in pixels (negative, as the designed heights are given).
void SetFontHeight(QWidget* widget, int height)
{
    QFont font = widget->font();
    // setPixelSize accepts only sizes above zero, so a designed height of -15 becomes 15 pixels.
    font.setPixelSize(std::abs(height));
    widget->setFont(font);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : TForm(owner), ui(std::make_unique<Ui::AboutBoxForm>())
{
    // A dialog border: a title and a close box, no minimise or maximise; the .ui fixes the size.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    // This must follow setupUi, which creates Label1 and Memo1.
    for (const auto& [widget, height] :
         {std::pair<QWidget*, int>{this, -12}, {ui->Label1, -15}, {ui->Memo1, -15}})
        SetFontHeight(widget, height);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TAboutBox::Timer1Timer);
    connect(ui->Button1, &QPushButton::clicked, this, &TAboutBox::Button1Click);
    ui->Button1->setFocus();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate()
{
    RestorePlacement(*this, kPlacementKey);
    ScrollOffset = 0;

    TCanvas& canvas = ui->pbxView->Canvas();
    const QFont& memoFont = ui->Memo1->font();
    canvas.font.setFamily(memoFont.family());
    // pixelSize() is usable here because the constructor set Memo1's font in pixels; a font sized
    // in points would report -1.
    canvas.font.setPixelSize(memoFont.pixelSize());
    canvas.font.setItalic(true);
    canvas.brushStyle = Qt::NoBrush;

    Timer1->setInterval(kTimerInterval);
    Timer1->start();
}

void TAboutBox::Timer1Timer()
{
    TCanvas& canvas = ui->pbxView->Canvas();
    canvas.backgroundMode = Qt::OpaqueMode;
    const QRect frame(0, 0, ui->pbxView->width(), ui->pbxView->height());
    // Copying the whole background wipes out the text of the previous tick; without it the lines
    // would smear upwards.
    canvas.CopyRect(frame, ui->imgBack->Canvas(), frame);
    canvas.backgroundMode = Qt::TransparentMode;

    const int pitch = std::abs(canvas.FontHeight()) + kLinePadding;
    const QTextDocument* lines = ui->Memo1->document();
    const int lineCount = lines->blockCount();
    for (int i = 0; i < lineCount; ++i) {
        const QString line = lines->findBlockByNumber(i).text();
        const int top = pitch * i + ScrollOffset;
        // The shadow goes first so that the black text covers it where they overlap.
        canvas.fontColor = kShadowColour;
        canvas.TextOut(kTextLeft + kShadowOffset, top + kShadowOffset, line);
        canvas.fontColor = Qt::black;
        canvas.TextOut(kTextLeft, top, line);
    }

    ScrollOffset -= 1;
    // Ten lines at pitch 19 run down to offset -190; the next step, -191, restarts at 0.
    if (ScrollOffset < -(lineCount * pitch))
        ScrollOffset = 0;
}

void TAboutBox::Button1Click()
{
    close();
}

void TAboutBox::FormClose()
{
    StorePlacement(*this, kPlacementKey);
}

}  // namespace arcsaga
