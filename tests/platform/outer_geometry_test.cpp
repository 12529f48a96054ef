// TOuterGeometry: the outer placement of a window asked for before it has a frame is the one it
// shows with and the one read back after it is hidden.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/outer_geometry.h"

namespace arcsaga::test {
namespace {

// A window that tells its geometry of its show and hide, as TForm does.
class PlacedWindow : public QWidget {
public:
    PlacedWindow() : geometry(*this) {}
    void setVisible(bool visible) override
    {
        if (!visible) {
            geometry.BeforeHide();
            QWidget::setVisible(false);
            return;
        }
        geometry.BeforeShow(centre);
        QWidget::setVisible(true);
        geometry.AfterShow();
    }

    TOuterGeometry geometry;
    bool centre = false;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        geometry.WindowMovedOrResized();
    }
};

QRect Outer(const TOuterGeometry& g)
{
    return {g.Left(), g.Top(), g.Width(), g.Height()};
}

// A window that took the outer size for its client's would grow by a frame at every store and
// restore; one that forgot its place while hidden would come back somewhere else.
TEST(OuterGeometry, APlacementAskedBeforeTheShowHoldsWhileShownAndAfterTheHide)
{
    PlacedWindow window;
    const QRect asked(40, 50, 300, 200);
    window.geometry.SetLeft(asked.left());
    window.geometry.SetTop(asked.top());
    window.geometry.SetWidth(asked.width());
    window.geometry.SetHeight(asked.height());
    EXPECT_EQ(Outer(window.geometry), asked) << "read back before the window exists";
    EXPECT_EQ(window.size(), asked.size().shrunkBy(TOuterGeometry::kAssumedFrame))
        << "the client is the outer size less the frame assumed before there is one";

    window.show();
    EXPECT_EQ(Outer(window.geometry), asked) << "shown";
    EXPECT_EQ(window.frameGeometry(), asked) << "the window's real frame stands there";
    window.hide();
    EXPECT_EQ(Outer(window.geometry), asked) << "kept while hidden";
}

TEST(OuterGeometry, CentringPutsTheOuterFrameInTheMiddleOfThePrimaryScreen)
{
    PlacedWindow window;
    window.geometry.SetWidth(300);
    window.geometry.SetHeight(200);
    window.centre = true;
    window.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Outer(window.geometry), QRect(screen.x() + (screen.width() - 300) / 2,
                                            screen.y() + (screen.height() - 200) / 2, 300, 200));
}

}  // namespace
}  // namespace arcsaga::test
