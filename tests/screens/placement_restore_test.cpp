// The search screens and edit dialogs open where the user last left them: each one applies the
// placement stored under its own key when it is made.
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <memory>

#include "platform/form.h"
#include "screen_fixture.h"
#include "kind_screen_cases.h"

namespace arcsaga::test {
namespace {

QRect Outer(const TForm& form)
{
    return {form.Left(), form.Top(), form.Width(), form.Height()};
}

class PlacementRestoreTest : public ScreenTest, public ::testing::WithParamInterface<KindScreenCase> {};

// A screen that does not restore its placement, reads it under another key, or is centred over
// it at its first show opens somewhere else than stored.
TEST_P(PlacementRestoreTest, ScreenOpensAtItsStoredPlacement)
{
    const KindScreenCase& c = GetParam();
    // Away from where the screen would open by itself (centred, at its designed size), and on the
    // screen so that it is applied.
    const QRect designed = Outer(*c.Make());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored(screen.left() + 13, screen.top() + 29, designed.width() + 17, designed.height() + 11);
    ASSERT_TRUE(screen.contains(stored)) << "the test's placement fits the offscreen screen";
    WritePlacement(QString::fromStdString(c.Key()), stored);

    const TFormPtr<TForm> form = c.Make();
    EXPECT_EQ(Outer(*form), stored) << "applied when the screen is made";
    ShowActive(*form);
    EXPECT_EQ(form->frameGeometry(), stored) << "the window stands where it was stored";
    EXPECT_EQ(Outer(*form), stored);
}

// The screens' classes were renamed by role; the keys their placements are stored under are data
// and stay. A settings file as the program before the rename wrote it (written here as text, so
// that a key derived from a new class name would miss it) still places each screen.
TEST_P(PlacementRestoreTest, ScreenOpensWhereTheSettingsFileOfEarlierVersionsPutsIt)
{
    const KindScreenCase& c = GetParam();
    const QRect designed = Outer(*c.Make());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored(screen.left() + 21, screen.top() + 34, designed.width() + 5, designed.height() + 7);
    const QString section =
        QStringLiteral("KVT\\ARCSAGA_E\\") + QString::fromStdString(c.Key()) + QStringLiteral("\\");
    WriteStoreText(QStringLiteral("[SOFTWARE]\n%1Height=%2\n%1Left=%3\n%1Top=%4\n%1Width=%5\n")
                       .arg(section)
                       .arg(stored.height())
                       .arg(stored.left())
                       .arg(stored.top())
                       .arg(stored.width())
                       .toUtf8());

    const TFormPtr<TForm> form = c.Make();
    EXPECT_EQ(Outer(*form), stored);
}

INSTANTIATE_TEST_SUITE_P(SearchAndEditScreens, PlacementRestoreTest, ::testing::ValuesIn(KindScreenCases()),
                         [](const auto& info) { return info.param.Key(); });

}  // namespace
}  // namespace arcsaga::test
