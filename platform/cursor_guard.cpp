// The override-cursor guard on QGuiApplication's cursor stack.
#include "platform/cursor_guard.h"

#include <QCursor>
#include <QGuiApplication>

namespace arcsaga {

TCursorGuard::TCursorGuard(Qt::CursorShape shape)
{
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

TCursorGuard::~TCursorGuard()
{
    // Pops whatever shape is on top, so nested guards must end in reverse order of their creation.
    QGuiApplication::restoreOverrideCursor();
}

Qt::CursorShape ScreenCursor()
{
    // Null while no override is set, hence the arrow fallback.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

}  // namespace arcsaga
