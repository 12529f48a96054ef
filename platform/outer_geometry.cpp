// The outer placement of a window, fitted to its frame once the window system has given it one.
#include "platform/outer_geometry.h"

#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace arcsaga {

namespace {

// How long after a show the window manager may still change the frame around the window.
constexpr int kFrameSettleMs = 1000;

}  // namespace

TOuterGeometry::TOuterGeometry(QWidget& window) : window_(window)
{
    fitEnd_ = new QTimer(&window);
    fitEnd_->setSingleShot(true);
    QObject::connect(fitEnd_, &QTimer::timeout, &window, [this] {
        FitOuterSize();
        fitting_ = false;
    });
}

QMargins TOuterGeometry::FrameMargins() const
{
    if (window_.isVisible() && window_.windowHandle() != nullptr)
        return window_.windowHandle()->frameMargins();
    if (frameKnown_)
        return fittedFrame_;
    return kAssumedFrame;
}

QSize TOuterGeometry::OuterSize() const
{
    if (window_.isVisible() && !fitting_)
        return window_.frameGeometry().size();
    if (sizeRequested_)
        return requestedOuter_;
    return window_.size().grownBy(FrameMargins());
}

int TOuterGeometry::Top() const
{
    if (window_.isVisible() && !fitting_)
        return window_.frameGeometry().y();
    return originSet_ ? origin_.y() : window_.y();
}

int TOuterGeometry::Left() const
{
    if (window_.isVisible() && !fitting_)
        return window_.frameGeometry().x();
    return originSet_ ? origin_.x() : window_.x();
}

int TOuterGeometry::Width() const
{
    return OuterSize().width();
}

int TOuterGeometry::Height() const
{
    return OuterSize().height();
}

void TOuterGeometry::SetTop(int top)
{
    SetOrigin(QPoint(Left(), top));
}

void TOuterGeometry::SetLeft(int left)
{
    SetOrigin(QPoint(left, Top()));
}

void TOuterGeometry::SetWidth(int width)
{
    SetOuterSize(QSize(width, Height()));
}

void TOuterGeometry::SetHeight(int height)
{
    SetOuterSize(QSize(Width(), height));
}

void TOuterGeometry::SetOrigin(QPoint origin)
{
    origin_ = origin;
    originSet_ = true;
    const QScopedValueRollback ours(fittingNow_, true);
    window_.move(origin);
}

void TOuterGeometry::SetOuterSize(QSize outer)
{
    requestedOuter_ = outer;
    sizeRequested_ = true;
    const QScopedValueRollback ours(fittingNow_, true);
    window_.resize(outer.shrunkBy(FrameMargins()));
}

// Once the window has its real frame, the client is sized so that the outer size is the one
// asked for; a store/restore round trip therefore keeps the size instead of growing by a frame.
void TOuterGeometry::FitOuterSize()
{
    if (!fitting_ || !window_.isVisible() || window_.windowHandle() == nullptr)
        return;
    const QMargins frame = window_.windowHandle()->frameMargins();
    fittedFrame_ = frame;
    frameKnown_ = true;
    const QSize client = requestedOuter_.shrunkBy(frame);
    const QScopedValueRollback ours(fittingNow_, true);
    if (window_.size() != client)
        window_.resize(client);
    if (originSet_ && window_.frameGeometry().topLeft() != origin_)
        window_.move(origin_);
    if (!frame.isNull()) {
        // The window has its frame: from now on the outer size is what the window really has.
        fitting_ = false;
        fitEnd_->stop();
    }
}

void TOuterGeometry::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = OuterSize();
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    SetOrigin(QPoint(area.x() + left, area.y() + top));
}

void TOuterGeometry::BeforeShow(bool centre)
{
    requestedOuter_ = OuterSize();
    sizeRequested_ = true;
    if (centre)
        CentreOnScreen();
    const QScopedValueRollback ours(fittingNow_, true);
    window_.resize(requestedOuter_.shrunkBy(FrameMargins()));
}

void TOuterGeometry::AfterShow()
{
    fitting_ = true;
    FitOuterSize();
    fitEnd_->start(kFrameSettleMs);
}

void TOuterGeometry::BeforeHide()
{
    if (window_.isVisible() && !fitting_) {
        // Keep the place and size the user gave the window for the time it is hidden.
        requestedOuter_ = window_.frameGeometry().size();
        sizeRequested_ = true;
        origin_ = window_.frameGeometry().topLeft();
        originSet_ = true;
    }
    fitting_ = false;
    fitEnd_->stop();
}

void TOuterGeometry::WindowMovedOrResized()
{
    if (fitting_ && !fittingNow_)
        FitOuterSize();
}

}  // namespace arcsaga
