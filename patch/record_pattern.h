// What a search looks for: a record layout and, for each of its fields, the word the field must
// hold, or nothing when the user could not read its value ("?" in a search field).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "patch/record_layout.h"

namespace arcsaga {

class TRecordPattern {
public:
    // fields holds one entry per field of the layout, in layout order; nullopt is "any value".
    // Throws std::invalid_argument when the count differs or no field is known.
    TRecordPattern(const TRecordLayout& layout, std::vector<std::optional<std::uint16_t>> fields);

    const TRecordLayout& layout() const { return *layout_; }
    std::size_t count() const { return fields_.size(); }
    bool Known(std::size_t i) const { return fields_[i].has_value(); }
    // The word field i must hold; only for a known field.
    std::uint16_t Word(std::size_t i) const { return *fields_[i]; }
    std::size_t KnownCount() const;

private:
    const TRecordLayout* layout_;
    std::vector<std::optional<std::uint16_t>> fields_;
};

}  // namespace arcsaga
