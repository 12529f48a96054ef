// The save file chosen last, kept per user in the settings store so that it is found again.
#pragma once

#include <QString>

namespace arcsaga {

// Where it is kept: a key of its own beside the screens' placements, one text value.
inline constexpr const char* kLastSaveKey = "SOFTWARE\\KVT\\ARCSAGA_E\\Files";
inline constexpr const char* kLastSaveValue = "LastSave";

// The save chosen last, in this run or, before any choice of this run, in an earlier one;
// empty when there is none or it no longer exists.
QString LastSave();
// The same path whether or not it still exists (its folder may); empty when none was chosen.
QString LastSaveChosen();
// Makes the file the last save chosen: for the rest of this run at once, then in the store.
// A store that cannot be written is told once per run, later (the choice of this run holds).
void RememberSave(const QString& path);

}  // namespace arcsaga
