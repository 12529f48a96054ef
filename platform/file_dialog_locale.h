// Qt's own file dialog with its sizes and dates written in the program's language.
#pragma once

class QFileDialog;

namespace arcsaga {

// Qt's file list writes sizes and dates in the system's locale, whatever the program's; this
// puts a model between the list and the dialog's views that writes them in QLocale(), the
// program's Japanese. Call it before the dialog is shown; the model is owned by the dialog.
void UseProgramLocale(QFileDialog& dialog);

}  // namespace arcsaga
