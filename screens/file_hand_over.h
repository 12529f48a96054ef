// A file handed over by a later start of the program ("open with" while it runs).
#pragma once

#include <QString>

namespace arcsaga {

// The search screen that is open chooses the file, as if it had been chosen in its open dialog
// (after its search, when one runs), and says so in its status bar. With no search screen open
// the file becomes the last save chosen: the next search screen opens with it and says so.
void HandOverFile(const QString& path);

// For a search screen just made: the status bar's note when its file is one handed over that
// no screen has taken yet (taking it), else an empty text.
QString TakeHandOverNote(const QString& screenFile);

// The status bar's notes: the file handed over is chosen, or will be once the search has ended.
QString HandedOverNote(const QString& path);
QString HandedOverAfterSearchNote(const QString& path);

}  // namespace arcsaga
