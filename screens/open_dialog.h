// The open dialog of the search screens: Qt's own file dialog, in Japanese, that shows hidden
// folders and offers the game's save folders of the user's Wine and Proton prefixes in its side
// bar, and accepts only files that exist.
#pragma once

#include <QString>

class QWidget;

namespace arcsaga {

// Asks for a save file, starting at the one given (its folder, it selected); the file chosen, or
// an empty text when the dialog was cancelled.
QString AskForSaveFile(QWidget* owner, const QString& current);

}  // namespace arcsaga
