// One known field of a save-file record: its label, where its word lies, its range and its entry mask.
#pragma once

#include <string>

namespace arcsaga {

struct TFieldRule {
    std::string label;    // caption of the field's label on every screen (UTF-8)
    int offset;           // byte distance of the word from the record's first byte (even)
    int maximum;          // largest valid value; the smallest is always 0
    std::string mask;     // entry mask of the field's edit control, e.g. "099;1; "
    int width;            // characters the mask takes (3 or 4)
    std::string message;  // shown when an entered value is out of range (UTF-8)
};

}  // namespace arcsaga
