// The status bar's passing note, wrapped over the bar and shown whole.
#include "screens/status_note.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <utility>

#include "platform/form.h"

namespace arcsaga {

namespace {

constexpr int kMarginX = 2;  // beside the text, as QStatusBar leaves beside its own note
constexpr int kMarginY = 2;  // above and below the lines

// Lays the text out in lines no wider than width, one below the other; returns their height.
int LayOut(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return qCeil(y);
}

}  // namespace

TStatusNote::TStatusNote(QStatusBar& bar, TForm& window)
    : QWidget(&bar), bar_(bar), window_(window), lineHeight_(bar.height())
{
    setObjectName(QStringLiteral("StatusNote1"));
    setAutoFillBackground(true);  // hides the one line QStatusBar paints below it
    hide();
    connect(&bar_, &QStatusBar::messageChanged, this, [this] { Fit(); });
    bar_.installEventFilter(this);
    window_.installEventFilter(this);
}

QStringList TStatusNote::Lines() const
{
    QStringList lines;
    if (note_.isEmpty())
        return lines;
    QTextLayout layout(note_, font());
    LayOut(layout, width() - 2 * kMarginX);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines << note_.mid(line.textStart(), line.textLength());
    }
    return lines;
}

bool TStatusNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &bar_ && event->type() == QEvent::Resize)
        Fit();
    // Once the show is done: inside it the window's outer size is still being set.
    if (watched == &window_ && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] {
            shown_ = window_.isVisible();
            Fit();
        });
    if (watched == &window_ && event->type() == QEvent::Hide)
        shown_ = false;
    return QWidget::eventFilter(watched, event);
}

void TStatusNote::paintEvent(QPaintEvent*)
{
    QTextLayout layout(note_, font());
    const int height = LayOut(layout, width() - 2 * kMarginX);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // The lines in the middle of the bar's height, as the bar shows a note of one line.
    layout.draw(&painter, QPointF(kMarginX, std::max(kMarginY, (this->height() - height) / 2)));
}

int TStatusNote::Room() const
{
    // The grip's width rather than its place: before the window is first shown the bar has not
    // laid its grip out yet.
    int room = bar_.contentsRect().width();
    if (const auto* grip = bar_.findChild<QSizeGrip*>(); grip != nullptr && grip->isVisibleTo(&bar_))
        room -= std::max(grip->width(), grip->sizeHint().width());
    return std::max(0, room);
}

void TStatusNote::Fit()
{
    note_ = bar_.currentMessage();
    int wanted = 0;
    if (!note_.isEmpty()) {
        QTextLayout layout(note_, font());
        wanted = std::max(0, LayOut(layout, Room() - 2 * kMarginX) + 2 * kMarginY - lineHeight_);
    }
    // Until the window is shown its size is its placement's; the note grows it once it shows.
    if (wanted != grown_ && shown_) {
        if (raised_ != 0)
            window_.SetTop(window_.Top() + std::exchange(raised_, 0));
        const int by = wanted - grown_;
        grown_ = wanted;
        // The bar first: the window's new size puts the bar of its new height at the bottom.
        bar_.setFixedHeight(lineHeight_ + grown_);
        window_.SetHeight(window_.Height() + by);
        if (const QScreen* screen = window_.screen(); screen != nullptr && grown_ > 0) {
            const QRect area = screen->availableGeometry();
            const int below = window_.Top() + window_.Height() - (area.y() + area.height());
            raised_ = std::clamp(below, 0, std::max(0, window_.Top() - area.y()));
            if (raised_ != 0)
                window_.SetTop(window_.Top() - raised_);
        }
    }
    const QRect bar = bar_.contentsRect();
    setGeometry(bar.x(), bar.y(), Room(), bar.height());
    setVisible(!note_.isEmpty());
    raise();
    update();
}

}  // namespace arcsaga
