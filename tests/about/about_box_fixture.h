// Shared set-up of the About box tests: the program's fonts, a settings file of each test's own,
// a stand-in owner screen, and ways to find the box's parts and drive its timer.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "about/Aboutman.h"
#include "about/picture_view.h"

namespace arcsaga::test {

class AboutBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new box owned by the stand-in screen, as About1Click creates it.
    std::unique_ptr<TfrmAboutMan> NewBox();

    // A component of the box by its objectName; fails the test when it is missing.
    template <class T>
    static T* Part(const TfrmAboutMan& box, const char* name)
    {
        T* part = box.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(part, nullptr) << name;
        return part;
    }

    // Delivers count ticks of Timer1 through the timer's own timeout.
    static void Tick(TfrmAboutMan& box, int count = 1);
    // pbxView's bitmap and imgBack's background, both as 32-bit pixels.
    static QImage Frame(const TfrmAboutMan& box);
    static QImage Background(const TfrmAboutMan& box);

    QString StoreFile() const;

    QTemporaryDir dir_;
    std::unique_ptr<QWidget> owner_;
};

// The topmost row holding a pixel of exactly the colour, or -1.
int TopRowOf(const QImage& image, QRgb colour);
// The leftmost column holding a pixel of exactly the colour, or -1.
int LeftColumnOf(const QImage& image, QRgb colour);

inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kShadowGrey = 0xFF808080;

}  // namespace arcsaga::test
