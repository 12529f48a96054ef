// End to end, through the built program on a private X server with a window manager
// (scale_road.sh): placements the program stored at scale 1 are not applied at QT_SCALE_FACTOR=2
// where they would put a window or its buttons beyond the screen. A placement only partly on the
// screen (its title bar in reach) used to be applied, and left the usage notes, the main menu and
// the search screen mostly out of sight.
#include <gtest/gtest.h>

#include <QRect>
#include <QTemporaryDir>

#include "platform/placement.h"
#include "platform/registry.h"
#include "tool_run.h"
#include "x_road_test.h"

namespace arcsaga::test {
namespace {

constexpr int kRoadTimeoutMs = 300000;
// The road's screen, 1280 x 1024, in the program's pixels at scale 2.
const QRect kScaledScreen(0, 0, 640, 512);

class PlacementScale : public XRoadTest {
protected:
    void SetUp() override
    {
        XRoadTest::SetUp();
        env_.remove(QStringLiteral("QT_SCALE_FACTOR"));
        previousStore_ = TRegistry::StoreFile();
    }
    void TearDown() override { TRegistry::SetStoreFile(previousStore_); }

    ToolRun Road(const char* mode)
    {
        return RunTool(QStringLiteral("bash"),
                       {QStringLiteral(ARCSAGA_SOURCE_DIR "/tests/e2e/scale_road.sh"),
                        QString::fromLatin1(mode), QStringLiteral(ARCSAGA_EXE)},
                       env_, dir_.path(), kRoadTimeoutMs);
    }

    // The placement the program stored under the key, read from its own settings file.
    QRect Stored(const char* key)
    {
        TRegistry::SetStoreFile(dir_.filePath(QStringLiteral("config/arcsaga-patch/arcsaga-patch.ini")));
        TRegistry registry;
        EXPECT_TRUE(registry.OpenKey(QString::fromUtf8(kPlacementKeyBase) + QString::fromLatin1(key), false))
            << key;
        return {registry.ReadInteger(QStringLiteral("Left")), registry.ReadInteger(QStringLiteral("Top")),
                registry.ReadInteger(QStringLiteral("Width")),
                registry.ReadInteger(QStringLiteral("Height"))};
    }

    QString previousStore_;
};

TEST_F(PlacementScale, APlacementStoredAtScaleOneNeverPutsAWindowOrItsButtonsOutOfSightAtScaleTwo)
{
    const ToolRun place = Road("place");
    ASSERT_EQ(place.exitCode, 0) << Describe(place);
    // What the first run stored lies, at scale 2, partly beyond the screen with its title bar on
    // it: the case that was applied and hid the windows' buttons.
    for (const char* key : {"UNIT1", "UNIT2", "UNIT8"}) {
        SCOPED_TRACE(key);
        const QRect stored = Stored(key);
        EXPECT_TRUE(kScaledScreen.contains(stored.topLeft())) << "the title bar would be on the screen";
        EXPECT_FALSE(kScaledScreen.contains(stored)) << "the window would reach beyond it";
    }

    // Each window lies wholly on the screen, and its buttons answer the mouse where they are seen.
    const ToolRun scaled = Road("scaled");
    ASSERT_EQ(scaled.exitCode, 0) << Describe(scaled);
}

}  // namespace
}  // namespace arcsaga::test
