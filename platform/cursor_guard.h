// A paired set and restore of the program-wide override cursor (the hourglass, the normal cursor).
#pragma once

#include <Qt>

namespace arcsaga {

// Puts the shape on top of the override-cursor stack for its lifetime.
class TCursorGuard {
public:
    explicit TCursorGuard(Qt::CursorShape shape);
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;
};

// The shape in force over the program's windows: the top override cursor, else the arrow.
Qt::CursorShape ScreenCursor();

}  // namespace arcsaga
