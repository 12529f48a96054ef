// Shared set-up of the About box tests: a settings file of each test's own, a stand-in owner
// screen, and ways to read the box's pictures and drive its timer.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "about/about_box.h"
#include "about/picture_view.h"
#include "support/fresh_store.h"

namespace arcsaga::test {

class AboutBoxTest : public FreshStore {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new box owned by the stand-in screen, as About1Click creates it.
    TFormPtr<TAboutBox> NewBox();

    // Delivers count ticks of Timer1 through the timer's own timeout.
    static void Tick(TAboutBox& box, int count = 1);
    // pbxView's bitmap and imgBack's background, both as 32-bit pixels.
    static QImage Frame(const TAboutBox& box);
    static QImage Background(const TAboutBox& box);

    std::unique_ptr<QWidget> owner_;
};

// The topmost row holding a pixel of exactly the colour, or -1.
int TopRowOf(const QImage& image, QRgb colour);
// The leftmost column holding a pixel of exactly the colour, or -1.
int LeftColumnOf(const QImage& image, QRgb colour);

inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kShadowGrey = 0xFF808080;

}  // namespace arcsaga::test
