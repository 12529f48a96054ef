// The open dialog for a save file, shared by the search screens and the comparison of two saves.
#pragma once

#include <QFileDialog>
#include <QString>

namespace arcsaga {

// Qt's own dialog (the same everywhere, in the program's language) for opening one existing
// file, with the filters of the save files and of all files; it shows hidden folders, and its
// side bar offers the folders of the 20 newest saves the program's save search has found so far.
// As it closes it puts away its name field's completion list: the list
// opens again by itself when the folder's listing comes late (a busy machine), and one left open
// holds the keyboard, so that the first key pressed in the window below after the dialog closed
// was lost to it.
class TSaveFileDialog : public QFileDialog {
public:
    explicit TSaveFileDialog(QWidget* owner);
    void done(int result) override;
};

// Starts the dialog in the folder of file, when that folder exists; with selectFile, the file
// is selected there (under all files when its name is not a save's).
void StartSaveDialogAt(QFileDialog& dialog, const QString& file, bool selectFile);

}  // namespace arcsaga
