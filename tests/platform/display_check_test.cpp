// The display check before start-up: which environments give the windowing platform a display.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include "platform/display_check.h"
#include "support/scoped_variable.h"

namespace arcsaga::test {
namespace {

struct DisplayCase {
    const char* platform;  // QT_QPA_PLATFORM; nullptr: not set
    const char* display;   // DISPLAY
    const char* wayland;   // WAYLAND_DISPLAY
    bool hasDisplay;
};

// A missed case either lets Qt abort (exit 134) where the program should have said so, or
// refuses to start where Qt would have shown the windows.
const DisplayCase kCases[] = {
    {nullptr, nullptr, nullptr, false},
    {nullptr, "", "", false},  // set but empty is not set
    {nullptr, ":0", nullptr, true},
    {nullptr, nullptr, "wayland-0", true},
    {"", nullptr, nullptr, false},
    {"offscreen", nullptr, nullptr, true},  // needs no display server
    {"minimal", nullptr, nullptr, true},
    {"xcb", nullptr, nullptr, false},
    {"xcb", nullptr, "wayland-0", false},  // X11 asked for, only Wayland there
    {"xcb", ":1", nullptr, true},
    {"xcb:nomitshm", ":1", nullptr, true},  // the plug-in's own options after a colon
    {"wayland", ":0", nullptr, false},
    {"wayland-egl", nullptr, "wayland-0", true},
    {"wayland;xcb", ":0", nullptr, true},  // Qt tries the list in order
    {"wayland;xcb", nullptr, nullptr, false},
};

TEST(DisplayCheck, TellsWhetherThePlatformHasADisplay)
{
    for (const DisplayCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "QT_QPA_PLATFORM=" << (c.platform ? c.platform : "(unset)")
                                          << " DISPLAY=" << (c.display ? c.display : "(unset)")
                                          << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)"));
        const ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(HasDisplay(StartPlatform()), c.hasDisplay);
    }
}

// Which platform Qt is started on: a wrong choice either starts Qt's X11 plug-in where only
// Wayland is (Qt aborts), or Wayland where the program could have placed its windows on X11.
TEST(DisplayCheck, ChoosesTheStartPlatform)
{
    struct Case {
        const char* platformOption;  // -platform
        const char* displayOption;   // -display
        const char* platform;        // QT_QPA_PLATFORM
        const char* display;         // DISPLAY
        const char* wayland;         // WAYLAND_DISPLAY
        const char* chosen;
    };
    const Case cases[] = {
        {"", "", nullptr, nullptr, nullptr, ""},
        {"", "", nullptr, ":0", "wayland-0", "xcb"},  // XWayland: windows can be placed
        {"", "", nullptr, nullptr, "wayland-0", "wayland"},
        {"", ":3", nullptr, nullptr, "wayland-0", "xcb"},  // -display names an X display
        {"", "", "offscreen", ":0", nullptr, "offscreen"},
        {"minimal", "", "offscreen", ":0", nullptr, "minimal"},  // the option comes first, as in Qt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "-platform " << c.platformOption << " -display " << c.displayOption
                     << " QT_QPA_PLATFORM=" << (c.platform ? c.platform : "(unset)")
                     << " DISPLAY=" << (c.display ? c.display : "(unset)")
                     << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)"));
        const ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(StartPlatform(QString::fromLatin1(c.platformOption), QString::fromLatin1(c.displayOption)),
                  QString::fromLatin1(c.chosen));
    }
}

// Folders standing for Qt's plug-in folders, with empty files named as Qt's packages name them.
class PluginFolders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Folder(const QString& name, const QStringList& plugins) const
    {
        const QString folder = dir_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString& plugin : plugins) {
            QFile file(folder + QLatin1Char('/') + plugin);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return folder;
    }
    QTemporaryDir dir_;
};

// A Wayland session without qt6-wayland used to end in Qt's abort: the missing plug-in is seen
// before Qt is started, in any of the folders Qt looks in.
TEST_F(PluginFolders, TellWhetherThePlatformsPlugInIsInstalled)
{
    const QString x11 =
        Folder(QStringLiteral("x11"), {QStringLiteral("libqxcb.so"), QStringLiteral("libqoffscreen.so")});
    const QString wayland = Folder(QStringLiteral("wayland"), {QStringLiteral("libqwayland-generic.so")});
    const QString none = Folder(QStringLiteral("none"), {QStringLiteral("libqwayland-notes.txt")});
    EXPECT_TRUE(HasPlatformPlugin(QStringLiteral("xcb"), {none, x11}));
    EXPECT_FALSE(HasPlatformPlugin(QStringLiteral("wayland"), {none, x11}));
    EXPECT_TRUE(HasPlatformPlugin(QStringLiteral("wayland"), {x11, wayland}));
    EXPECT_TRUE(HasPlatformPlugin(QStringLiteral("Wayland:option"), {wayland}))
        << "names ignore case and options";
    EXPECT_FALSE(HasPlatformPlugin(QStringLiteral("wayland-egl"), {wayland})) << "another plug-in";
    EXPECT_FALSE(HasPlatformPlugin(QStringLiteral("xcb"), {none}));
    EXPECT_TRUE(HasPlatformPlugin(QStringLiteral("vnc"), {none})) << "Qt tells about other platforms itself";
}

// The X display number of no running X server.
QString DeadXDisplay()
{
    for (int number = 90; number < 400; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    return {};
}

// The problem told for each way a start cannot succeed, and the first platform of a list that
// can start.
TEST_F(PluginFolders, NameTheProblemOfAStart)
{
    const QString dead = DeadXDisplay();
    ASSERT_FALSE(dead.isEmpty());
    const QString plugins =
        Folder(QStringLiteral("plugins"), {QStringLiteral("libqxcb.so"), QStringLiteral("libqoffscreen.so")});
    const ScopedVariable display("DISPLAY", dead.toLatin1().constData());
    const ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-0");

    TDisplayCheck check = CheckDisplay(QStringLiteral("xcb"), {}, {plugins});
    EXPECT_EQ(check.problem, TDisplayProblem::NoAnswer);
    EXPECT_EQ(check.display, dead);
    check = CheckDisplay(QStringLiteral("xcb"), QStringLiteral(":0.0x"), {plugins});
    EXPECT_EQ(check.display, QStringLiteral(":0.0x")) << "-display comes before DISPLAY";

    check = CheckDisplay(QStringLiteral("wayland"), {}, {plugins});
    EXPECT_EQ(check.problem, TDisplayProblem::PluginMissing);
    EXPECT_EQ(check.platform, QStringLiteral("wayland"));

    check = CheckDisplay(QStringLiteral("wayland;offscreen"), {}, {plugins});
    EXPECT_EQ(check.problem, TDisplayProblem::None) << "Qt goes on to the next platform";
    EXPECT_EQ(check.platform, QStringLiteral("offscreen"));

    const ScopedVariable noDisplay("DISPLAY", nullptr);
    check = CheckDisplay(QStringLiteral("xcb;wayland"), {}, {plugins});
    EXPECT_EQ(check.problem, TDisplayProblem::NoDisplay) << "the first platform's problem";
    EXPECT_EQ(check.platform, QStringLiteral("xcb"));
}

}  // namespace
}  // namespace arcsaga::test
