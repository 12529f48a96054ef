// Whether the windowing platform the program would start on can show its windows, asked before
// the application object exists (Qt itself aborts when it cannot start its platform).
#pragma once

#include <QString>
#include <QStringList>

namespace arcsaga {

// The platform Qt is to start on: platformOption (-platform), else QT_QPA_PLATFORM, else X11
// ("xcb") when there is an X display (displayOption, -display, or DISPLAY: under Wayland that is
// XWayland, where the program can place its windows), else "wayland" when WAYLAND_DISPLAY is
// set; empty when there is none of them.
QString StartPlatform(const QString& platformOption = {}, const QString& displayOption = {});

// Looks only at the environment: whether the platform (a list such as "wayland;xcb" is tried in
// order, options after a colon are the plug-in's own) names a display server it needs. X11
// needs an X display, Wayland WAYLAND_DISPLAY; platforms such as offscreen need neither.
bool HasDisplay(const QString& platform, const QString& displayOption = {});

// The folders Qt looks for platform plug-ins in: -platformpluginpath, QT_QPA_PLATFORM_PLUGIN_PATH,
// the platforms folder of each QT_PLUGIN_PATH entry, of Qt's own plug-in folder and of the
// program's folder.
QStringList PlatformPluginFolders(const QString& pluginPathOption = {});

// Whether one of the folders holds Qt's plug-in for the X11 ("xcb") or a Wayland platform
// ("wayland", "wayland-egl" ...). True for any other platform, whose file names are the
// plug-in's own business (Qt's own message tells when it is missing).
bool HasPlatformPlugin(const QString& platform, const QStringList& folders);

// Whether the X server of the display answers a connection (through libxcb, as Qt's X11
// plug-in connects); false also when libxcb cannot be loaded.
bool XDisplayAnswers(const QString& display);

// How long a Wayland compositor may take to answer before it counts as not answering.
inline constexpr int kWaylandAnswerMs = 5000;

// Whether a Wayland compositor answers on the display (WAYLAND_DISPLAY's value: a socket name in
// XDG_RUNTIME_DIR, or an absolute path), within timeoutMs: it connects to the socket as
// libwayland does and asks the display for a round trip (wl_display.sync), which every
// compositor answers at once. False for no socket, nobody listening, or no answer in time (Qt's
// Wayland plug-in would then fail, or wait for ever). True when WAYLAND_SOCKET hands over a
// connection, which is not ours to use up.
bool WaylandDisplayAnswers(const QString& display, int timeoutMs = kWaylandAnswerMs);

enum class TDisplayProblem {
    None,
    NoDisplay,      // no display server named for the platform
    NoAnswer,       // the X display or the Wayland compositor named does not answer
    PluginMissing,  // Qt's plug-in for the platform is not installed
};

struct TDisplayCheck {
    TDisplayProblem problem = TDisplayProblem::None;
    QString platform;  // the platform the problem concerns, without its options
    QString display;   // NoAnswer: the X display, or the Wayland display (WAYLAND_DISPLAY)
};

// The first platform of the list that can start, or the problem of the first one that cannot. A
// Wayland compositor that does not answer is told before a missing plug-in: installing the
// plug-in would not help then.
TDisplayCheck CheckDisplay(const QString& platform, const QString& displayOption,
                           const QStringList& pluginFolders);

}  // namespace arcsaga
