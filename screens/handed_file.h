// The file a later start of the program handed over while no search screen was open: kept for
// the next search screen, and the status bar's notes that tell of a handed-over file.
#pragma once

#include <QString>

namespace arcsaga {

// Keeps the file for the next search screen and makes it the last save chosen.
void KeepHandedFile(const QString& path);
// Forgets a kept file: an open screen took a newer one.
void ForgetHandedFile();

// For a search screen just made: the status bar's note when its file is the one kept (taking it),
// else an empty text.
QString TakeHandOverNote(const QString& screenFile);

// The status bar's notes: the file handed over is chosen, or will be once the search has ended.
QString HandedOverNote(const QString& path);
QString HandedOverAfterSearchNote(const QString& path);

}  // namespace arcsaga
