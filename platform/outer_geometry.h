// The outer placement of a window: its frame's origin and size, as the placement store reads and
// writes them, kept right while the window system has not given the window its frame yet.
//
// Qt's saveGeometry()/restoreGeometry() are not used: the placement store keeps four plain
// integers (Top, Left, Width, Height of the outer frame) per screen, which earlier versions wrote
// and users may edit, and a stored placement is checked value by value before it is applied;
// Qt's blob is opaque, holds the client geometry and screen data, and cannot be checked so.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

class QTimer;
class QWidget;

namespace arcsaga {

class TOuterGeometry {
public:
    // The frame assumed around a window that has none yet: the .ui files hold the client size,
    // which is the designed outer size less this frame.
    static constexpr QMargins kAssumedFrame{4, 23, 4, 4};

    // window: the top-level widget whose frame this places; it owns the timer made here.
    explicit TOuterGeometry(QWidget& window);

    int Top() const;
    int Left() const;
    int Width() const;
    int Height() const;
    void SetTop(int top);
    void SetLeft(int left);
    void SetWidth(int width);
    void SetHeight(int height);

    // Centres the outer frame on the primary screen.
    void CentreOnScreen();

    // The window's part in its own show and hide: before it becomes visible (centred first when
    // asked, the client is sized for the outer size asked for), once it is visible (fitting to
    // the real frame starts), and before it is hidden (the place the user gave it is kept).
    void BeforeShow(bool centre);
    void AfterShow();
    void BeforeHide();
    // From the window's resize and move events: the window system may still change the frame.
    void WindowMovedOrResized();

private:
    QMargins FrameMargins() const;
    QSize OuterSize() const;
    void SetOuterSize(QSize outer);
    void SetOrigin(QPoint origin);
    void FitOuterSize();

    QWidget& window_;
    // The outer origin and size asked for; the window is fitted to them once its real frame is
    // known (a native window made before the show, e.g. as the owner of a dialog, would otherwise
    // take the origin for its client's).
    QPoint origin_;
    bool originSet_ = false;
    QSize requestedOuter_;
    bool sizeRequested_ = false;
    bool fitting_ = false;     // the frame may still change after the show
    bool fittingNow_ = false;  // our own resize is under way
    QTimer* fitEnd_ = nullptr;
    QMargins fittedFrame_;
    bool frameKnown_ = false;  // fittedFrame_ is the window's real frame
};

}  // namespace arcsaga
