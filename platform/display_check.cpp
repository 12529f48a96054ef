// The display check before start-up, from the environment Qt's platform plug-ins read.
#include "platform/display_check.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace arcsaga {

namespace {

bool IsSet(const char* variable)
{
    return !qEnvironmentVariableIsEmpty(variable);
}

// One platform name of QT_QPA_PLATFORM (options after a colon are the plug-in's own).
bool CanStart(const QString& entry)
{
    const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb"))
        return IsSet("DISPLAY");
    if (name.startsWith(QLatin1String("wayland")))
        return IsSet("WAYLAND_DISPLAY");
    return !name.isEmpty();  // offscreen, minimal, vnc, linuxfb, eglfs ... need no display server
}

}  // namespace

bool HasDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.trimmed().isEmpty())
        return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    // Qt tries a list such as "wayland;xcb" in order.
    const QStringList entries = platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (CanStart(entry))
            return true;
    }
    return false;
}

}  // namespace arcsaga
