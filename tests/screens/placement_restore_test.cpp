// The search screens and edit dialogs open where the user last left them: each one applies the
// placement stored under its own key when it is made.
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <memory>

#include "platform/form.h"
#include "screen_fixture.h"
#include "screens/Unit3.h"
#include "screens/Unit4.h"
#include "screens/Unit8.h"
#include "screens/Unit9.h"

namespace arcsaga::testing {
namespace {

struct RestoreCase {
    const char* key;  // the key name the screen's placement is kept under
    std::function<std::unique_ptr<TForm>()> make;
};
void PrintTo(const RestoreCase& c, std::ostream* os)
{
    *os << c.key;
}

const RestoreCase kScreens[] = {
    {"UNIT3", [] { return std::make_unique<TForm3>(nullptr); }},
    {"UNIT4", [] { return std::make_unique<TForm4>(nullptr); }},
    {"UNIT8", [] { return std::make_unique<TForm8>(nullptr); }},
    {"UNIT9", [] { return std::make_unique<TForm9>(nullptr); }},
};

QRect Outer(const TForm& form)
{
    return {form.Left(), form.Top(), form.Width(), form.Height()};
}

class PlacementRestoreTest : public ScreenTest, public ::testing::WithParamInterface<RestoreCase> {};

// A screen that does not restore its placement, reads it under another key, or is centred over
// it at its first show opens somewhere else than stored.
TEST_P(PlacementRestoreTest, ScreenOpensAtItsStoredPlacement)
{
    const RestoreCase& c = GetParam();
    // Away from where the screen would open by itself (centred, at its designed size), and on the
    // screen so that it is applied.
    const QRect designed = Outer(*c.make());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored(screen.left() + 13, screen.top() + 29, designed.width() + 17, designed.height() + 11);
    ASSERT_TRUE(screen.contains(stored)) << "the test's placement fits the offscreen screen";
    WritePlacement(QString::fromLatin1(c.key), stored);

    const std::unique_ptr<TForm> form = c.make();
    EXPECT_EQ(Outer(*form), stored) << "applied when the screen is made";
    ShowActive(*form);
    EXPECT_EQ(form->frameGeometry(), stored) << "the window stands where it was stored";
    EXPECT_EQ(Outer(*form), stored);
}

INSTANTIATE_TEST_SUITE_P(SearchAndEditScreens, PlacementRestoreTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.key); });

}  // namespace
}  // namespace arcsaga::testing
