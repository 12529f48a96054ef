// A picture control with a drawing canvas: it shows its bitmap and repaints itself after every drawing.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

class QPainter;

namespace arcsaga {

class TPictureView;

// The drawing state and operations on a picture's bitmap. Text is drawn unsmoothed, in the exact
// font colour, as the platform's bitmap canvas draws it.
class TCanvas {
public:
    explicit TCanvas(TPictureView& owner);

    QFont font;  // face, pixel size and style of TextOut
    QColor fontColor = Qt::black;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;  // Qt::NoBrush: text without a box behind it
    QColor brushColor = Qt::white;
    Qt::BGMode backgroundMode = Qt::OpaqueMode;

    // The font's height as the platform gives it: negative, the character height in pixels.
    int FontHeight() const { return -font.pixelSize(); }

    // Copies sourceRect of another canvas's bitmap onto dest of this one.
    void CopyRect(const QRect& dest, TCanvas& source, const QRect& sourceRect);
    // Draws text with the top-left corner of its line at (x, y), clipped to the bitmap.
    void TextOut(int x, int y, const QString& text);

private:
    TPictureView& owner_;
};

class TPictureView : public QWidget {
    Q_OBJECT
public:
    explicit TPictureView(QWidget* parent = nullptr);
    ~TPictureView() override;

    // The bitmap shown; null until a picture is given or the canvas is first used.
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // Loads the picture from a file or resource path (the .ui files give it this way).
    void setPictureFile(const QString& path);

    // Sized to its picture.
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize);

    // The canvas of the bitmap; its first use on a control without a picture gives the control
    // a white bitmap of its own size.
    TCanvas& Canvas();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TCanvas;
    // The bitmap, made white at the control's size when there is none yet.
    const QImage& Bitmap();
    // The bitmap in a format a painter can draw on; every drawing ends with a repaint request.
    QImage& DrawableBitmap();
    void FitToPicture();

    QImage picture_;
    bool autoSize_ = false;
    TCanvas canvas_;
};

}  // namespace arcsaga
