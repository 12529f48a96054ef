// Shared set-up of the About box tests.
#include "about/about_box_fixture.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

#include "support/find_child.h"

namespace arcsaga::test {

void AboutBoxTest::SetUp()
{
    FreshStore::SetUp();
    owner_ = std::make_unique<QWidget>();
}

void AboutBoxTest::TearDown()
{
    // The reverse order of SetUp: the owner goes while the test's own settings store is still in
    // place.
    owner_.reset();
    FreshStore::TearDown();
}

TFormPtr<TAboutBox> AboutBoxTest::NewBox()
{
    return MakeForm<TAboutBox>(owner_.get());
}

void AboutBoxTest::Tick(TAboutBox& box, int count)
{
    auto* timer = FindChild<QTimer>(&box, "Timer1");
    ASSERT_TRUE(timer->isActive());
    for (int i = 0; i < count; ++i) {
        // QTimer emits timeout only for an event that carries its own id. sendEvent delivers it at
        // once, so the work of one tick is done before the next begins and no test waits for the
        // interval.
        QTimerEvent tick(timer->timerId());
        QCoreApplication::sendEvent(timer, &tick);
    }
}

QImage AboutBoxTest::Frame(const TAboutBox& box)
{
    // RGB32 pixels read back with alpha 0xFF, so they can equal constants such as kBlack,
    // 0xFF000000.
    return FindChild<TPictureView>(&box, "pbxView")->Picture().convertToFormat(QImage::Format_RGB32);
}

QImage AboutBoxTest::Background(const TAboutBox& box)
{
    return FindChild<TPictureView>(&box, "imgBack")->Picture().convertToFormat(QImage::Format_RGB32);
}

int TopRowOf(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return y;
    return -1;
}

int LeftColumnOf(const QImage& image, QRgb colour)
{
    // Columns are the outer loop here, so the first hit is the leftmost one, whatever its row.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == colour)
                return x;
    return -1;
}

}  // namespace arcsaga::test
