// The open dialog for a save file, shared by the search screens and the comparison of two saves.
#pragma once

#include <QString>

class QFileDialog;

namespace arcsaga {

// Qt's own dialog (the same everywhere, in the program's language) for opening one existing
// file, with the filters of the save files and of all files; it shows hidden folders, and its
// side bar offers the folders of the 20 newest saves the program's save search has found so far.
void PrepareSaveDialog(QFileDialog& dialog);

// Starts the dialog in the folder of file, when that folder exists; with selectFile, the file
// is selected there (under all files when its name is not a save's).
void StartSaveDialogAt(QFileDialog& dialog, const QString& file, bool selectFile);

}  // namespace arcsaga
