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
    // Every field known: the record must hold exactly these words.
    static TRecordPattern Exact(const TRecordLayout& layout, const std::vector<std::uint16_t>& words);

    const TRecordLayout& layout() const { return *layout_; }
    std::size_t count() const { return fields_.size(); }
    bool Known(std::size_t i) const { return fields_[i].has_value(); }
    // The word field i must hold; only for a known field.
    std::uint16_t Word(std::size_t i) const { return *fields_[i]; }
    std::size_t KnownCount() const { return compareOrder_.size(); }
    // Bit i is set when field i is known.
    std::uint32_t KnownMask() const { return knownMask_; }
    // Byte offset of field i in the record.
    std::size_t Offset(std::size_t i) const { return static_cast<std::size_t>(layout_->fields[i].offset); }
    // The known fields in the order a scan compares them: the words least likely to turn up by
    // chance first (a word of two distinct non-zero bytes before a small one, 0 and 0xFFFF last),
    // layout order among equals. A vector scan keys its filter on the first one or two.
    const std::vector<std::size_t>& CompareOrder() const { return compareOrder_; }

private:
    const TRecordLayout* layout_;
    std::vector<std::optional<std::uint16_t>> fields_;
    std::vector<std::size_t> compareOrder_;
    std::uint32_t knownMask_ = 0;
};

}  // namespace arcsaga
