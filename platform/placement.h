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
// when all four can be read and the whole window is seen there (see PlacementIsUsable);
// otherwise the form keeps its designed placement and stays screen-centred, as for a missing
// key. No message.
void RestorePlacement(TForm& form, const QString& keyName);

// Whether a stored outer placement may be applied to a form of that designed client size: at
// least that size, and wholly inside the available area of one screen, so that its title bar and
// every button are in reach. Placements are in the screen's device-independent pixels: one
// stored at another scale (QT_SCALE_FACTOR, the desktop's scaling) or on a larger screen may lie
// partly beyond this one, and is not applied.
bool PlacementIsUsable(int top, int left, int width, int height, int designedWidth, int designedHeight);

// From a form's close event: writes the four values. A store that cannot be written is told
// once per run and settings file, later and from the event loop (never from inside the close):
// 「ウィンドウの位置を保存できませんでした。」, the file and the reason, in a warning box.
void StorePlacement(TForm& form, const QString& keyName);

}  // namespace arcsaga
