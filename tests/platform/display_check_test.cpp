// The display check before start-up: which environments give the windowing platform a display.
#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>

#include "platform/display_check.h"

namespace arcsaga::testing {
namespace {

// Sets (or, with nothing, removes) an environment variable for the test and puts it back after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            before_ = qgetenv(name);
        if (value != nullptr)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (before_)
            qputenv(name_, *before_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> before_;
};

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
        EXPECT_EQ(HasDisplay(), c.hasDisplay);
    }
}

}  // namespace
}  // namespace arcsaga::testing
