// Restoring and storing a screen's outer placement under its key in the settings store.
#pragma once

#include <QString>

namespace arcsaga {

class TForm;

// The key of a screen is this path followed by its key name ("UNIT1", ..., "Aboutman").
inline constexpr const char* kPlacementKeyBase = "SOFTWARE\\KVT\\ARCSAGA_E\\";
// The four values of a key, in the order they are read and written.
inline constexpr const char* kPlacementValues[] = {"Top", "Left", "Width", "Height"};

// From a form's create event: applies "Top", "Left", "Width", "Height" of the key in turn; on the
// first failed read the form keeps what it has and stays screen-centred. A placement wholly off
// every screen is not applied.
void RestorePlacement(TForm& form, const QString& keyName);
// From a form's close event: writes the four values; a failed write throws, naming the value.
void StorePlacement(TForm& form, const QString& keyName);

}  // namespace arcsaga
