// Restoring and storing a screen's outer placement under its key in the settings store.
#pragma once

#include <QString>

namespace arcsaga {

class TForm;

// The key of a screen is this path followed by its key name ("UNIT1", ..., "Aboutman").
inline constexpr const char* kPlacementKeyBase = "SOFTWARE\\KVT\\ARCSAGA_E\\";
// The four values of a key, in the order they are read and written.
inline constexpr const char* kPlacementValues[] = {"Top", "Left", "Width", "Height"};

// From a form's create event: reads "Top", "Left", "Width", "Height" of the key and applies them
// when all four can be read and the window can be seen and reached there (see
// PlacementIsUsable); otherwise the form keeps its designed placement and stays screen-centred,
// as for a missing key. No message.
void RestorePlacement(TForm& form, const QString& keyName);

// Whether a stored outer placement may be applied to a form of that designed client size: at
// least that size, no larger than the available area of a screen, and on that screen a grip of
// its title bar (its whole height, kTitleGrip pixels wide or the whole width) to move it by.
inline constexpr int kTitleGrip = 48;
bool PlacementIsUsable(int top, int left, int width, int height, int designedWidth, int designedHeight);

// From a form's close event: writes the four values. A store that cannot be written is told
// once per run and settings file, later and from the event loop (never from inside the close):
// 「ウィンドウの位置を保存できませんでした。」, the file and the reason, in a warning box.
void StorePlacement(TForm& form, const QString& keyName);

}  // namespace arcsaga
