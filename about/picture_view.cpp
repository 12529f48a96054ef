// A picture control with a drawing canvas.
#include "about/picture_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace arcsaga {

// Keeps one QImage per control, which paintEvent shows and the control's canvas draws on. CopyRect
// and TextOut get it from DrawableBitmap, which creates or converts it first, and afterwards call
// update(), so the result appears with the next paint event. Each drawing call uses a painter of
// its own, and the font, colours and modes persist in the canvas between calls.
TCanvas::TCanvas(TPictureView& owner) : owner_(owner)
{
    font.setStyleStrategy(QFont::NoAntialias);
}

void TCanvas::CopyRect(const QRect& dest, TCanvas& source, const QRect& sourceRect)
{
    const QImage& from = source.owner_.Bitmap();
    QPainter painter(&owner_.DrawableBitmap());
    painter.drawImage(dest, from, sourceRect);
    painter.end();
    owner_.update();
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    QPainter painter(&owner_.DrawableBitmap());
    painter.setFont(font);
    painter.setPen(fontColor);
    // A box is filled behind the text only when there is a brush and the mode is opaque; either
    // setting alone can turn it off.
    const bool box = brushStyle != Qt::NoBrush && backgroundMode == Qt::OpaqueMode;
    painter.setBackgroundMode(box ? Qt::OpaqueMode : Qt::TransparentMode);
    painter.setBackground(QBrush(brushColor, brushStyle));
    // drawText expects the baseline, not the top: with y = 10 and an ascent of 12 the baseline is
    // 22.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
    painter.end();
    owner_.update();
}

TPictureView::TPictureView(QWidget* parent) : QWidget(parent), canvas_(*this) {}

TPictureView::~TPictureView() = default;

void TPictureView::SetPicture(const QImage& picture)
{
    picture_ = picture;
    FitToPicture();
    update();
}

void TPictureView::setPictureFile(const QString& path)
{
    // A file that cannot be loaded gives a null QImage, so nothing is painted until the canvas is
    // used.
    SetPicture(QImage(path));
}

void TPictureView::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    FitToPicture();
}

TCanvas& TPictureView::Canvas()
{
    Bitmap();
    return canvas_;
}

const QImage& TPictureView::Bitmap()
{
    if (picture_.isNull()) {
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_.fill(Qt::white);
    }
    return picture_;
}

QImage& TPictureView::DrawableBitmap()
{
    Bitmap();
    // QPainter cannot draw on some formats, such as indexed ones; the converted image replaces the
    // old one, so this happens once per picture.
    if (picture_.format() != QImage::Format_RGB32)
        picture_ = picture_.convertToFormat(QImage::Format_RGB32);
    return picture_;
}

void TPictureView::FitToPicture()
{
    if (autoSize_ && !picture_.isNull())
        resize(picture_.size());
}

void TPictureView::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(event->rect(), picture_, event->rect());
}

}  // namespace arcsaga
