// A file handed over by a later start of the program ("open with" while it runs).
#pragma once

#include <QString>

namespace arcsaga {

// The search screen that is open chooses the file, as if it had been chosen in its open dialog
// (after its search, when one runs), and says so in its status bar. With no search screen open
// the file becomes the last save chosen: the next search screen opens with it and says so.
void HandOverFile(const QString& path);

}  // namespace arcsaga
