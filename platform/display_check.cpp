// The display check before start-up, from the environment Qt's platform plug-ins read, the
// plug-in folders and, for X11, the X server itself.
#include "platform/display_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <optional>

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "savefile/retry_eintr.h"

namespace arcsaga {

namespace {

bool IsSet(const char* variable)
{
    return !qEnvironmentVariableIsEmpty(variable);
}

QString NameOf(const QString& entry)
{
    return entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
}

QString XDisplay(const QString& displayOption)
{
    return displayOption.isEmpty() ? qEnvironmentVariable("DISPLAY") : displayOption;
}

bool EntryHasDisplay(const QString& name, const QString& displayOption)
{
    if (name == QLatin1String("xcb"))
        return !XDisplay(displayOption).isEmpty();
    if (name.startsWith(QLatin1String("wayland")))
        return IsSet("WAYLAND_DISPLAY");
    return !name.isEmpty();  // offscreen, minimal, vnc, linuxfb, eglfs ... need no display server
}

// The plug-in files of a platform Qt's own packages install: libqxcb.so, libqwayland-egl.so,
// and for "wayland" any of libqwayland-*.so (generic or egl).
QStringList PluginFilePatterns(const QString& name)
{
    if (name == QLatin1String("xcb"))
        return {QStringLiteral("libqxcb.so")};
    if (name == QLatin1String("wayland"))
        return {QStringLiteral("libqwayland-*.so")};
    return {QStringLiteral("libq%1.so").arg(name)};
}

// The plain C interface of libxcb that a connection check needs.
struct xcb_connection_t;
using XcbConnect = xcb_connection_t* (*)(const char*, int*);
using XcbHasError = int (*)(xcb_connection_t*);
using XcbDisconnect = void (*)(xcb_connection_t*);

// The socket libwayland connects to for a display name: the name itself when it is a path, else
// the name in XDG_RUNTIME_DIR (libwayland gives up without that folder).
QByteArray WaylandSocketPath(const QString& display)
{
    const QString name = display.isEmpty() ? QStringLiteral("wayland-0") : display;
    if (name.startsWith(QLatin1Char('/')))
        return QFile::encodeName(name);
    if (!IsSet("XDG_RUNTIME_DIR"))
        return {};
    return QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name);
}

// One descriptor, closed when it goes.
struct TSocket {
    int fd;
    ~TSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

bool WaylandDisplayAnswers(const QString& display, int timeoutMs)
{
    if (IsSet("WAYLAND_SOCKET"))
        return true;
    const QByteArray path = WaylandSocketPath(display);
    sockaddr_un address{};
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const TSocket socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0 ||
        ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    // wl_display (object 1) request 0, sync, of 12 bytes, with the new callback's id 2; the words
    // travel in the machine's own byte order.
    const std::uint32_t sync[] = {1, (12u << 16) | 0u, 2};
    if (RetryOnInterrupt([&] { return ::send(socket.fd, sync, sizeof sync, MSG_NOSIGNAL); }) !=
        static_cast<ssize_t>(sizeof sync))
        return false;
    pollfd wait{socket.fd, POLLIN, 0};
    if (RetryOnInterrupt([&] { return ::poll(&wait, 1, timeoutMs); }) != 1 || (wait.revents & POLLIN) == 0)
        return false;
    // The answer begins with an event of the display or of the callback: its sender and its size.
    std::uint32_t header[2] = {};
    if (RetryOnInterrupt([&] { return ::recv(socket.fd, header, sizeof header, MSG_WAITALL); }) !=
        static_cast<ssize_t>(sizeof header))
        return false;
    const std::uint32_t size = header[1] >> 16;
    return (header[0] == 1 || header[0] == 2) && size >= 8 && size % 4 == 0;
}

QString StartPlatform(const QString& platformOption, const QString& displayOption)
{
    if (!platformOption.trimmed().isEmpty())
        return platformOption;
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.trimmed().isEmpty())
        return platform;
    if (!XDisplay(displayOption).isEmpty())
        return QStringLiteral("xcb");
    if (IsSet("WAYLAND_DISPLAY"))
        return QStringLiteral("wayland");
    return {};
}

bool HasDisplay(const QString& platform, const QString& displayOption)
{
    const QStringList entries = platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (EntryHasDisplay(NameOf(entry), displayOption))
            return true;
    }
    return false;
}

QStringList PlatformPluginFolders(const QString& pluginPathOption)
{
    QStringList folders;
    if (!pluginPathOption.isEmpty())
        folders << pluginPathOption;
    if (IsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!exe.isEmpty())
        folders << QFileInfo(exe).path() + QStringLiteral("/platforms");
    return folders;
}

bool HasPlatformPlugin(const QString& platform, const QStringList& folders)
{
    const QString name = NameOf(platform);
    if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
        return true;
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList(PluginFilePatterns(name), QDir::Files).isEmpty())
            return true;
    }
    return false;
}

bool XDisplayAnswers(const QString& display)
{
    // Loaded, not linked: the X11 plug-in brings libxcb, and without it there is no X11 to start.
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (xcb == nullptr)
        return false;
    const auto connect = reinterpret_cast<XcbConnect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<XcbHasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<XcbDisconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        const QByteArray name = display.toLocal8Bit();
        xcb_connection_t* connection = connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
        answers = connection != nullptr && hasError(connection) == 0;
        if (connection != nullptr)
            disconnect(connection);  // also frees a connection that failed
    }
    dlclose(xcb);
    return answers;
}

TDisplayCheck CheckDisplay(const QString& platform, const QString& displayOption,
                           const QStringList& pluginFolders)
{
    std::optional<TDisplayCheck> first;
    const QStringList entries = platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const QString name = NameOf(entry);
        TDisplayCheck check;
        check.platform = name;
        if (!EntryHasDisplay(name, displayOption)) {
            check.problem = TDisplayProblem::NoDisplay;
        } else if (name.startsWith(QLatin1String("wayland")) &&
                   !WaylandDisplayAnswers(qEnvironmentVariable("WAYLAND_DISPLAY"))) {
            check.problem = TDisplayProblem::NoAnswer;
            check.display = qEnvironmentVariable("WAYLAND_DISPLAY");
        } else if (!HasPlatformPlugin(name, pluginFolders)) {
            check.problem = TDisplayProblem::PluginMissing;
        } else if (name == QLatin1String("xcb") && !XDisplayAnswers(XDisplay(displayOption))) {
            check.problem = TDisplayProblem::NoAnswer;
            check.display = XDisplay(displayOption);
        } else {
            return check;
        }
        if (!first)
            first = check;
    }
    if (!first)
        first = TDisplayCheck{TDisplayProblem::NoDisplay, QString(), QString()};
    return *first;
}

}  // namespace arcsaga
