// Reading the words of a record out of the save image and comparing them with search values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "patch/record_layout.h"
#include "patch/record_pattern.h"

namespace arcsaga {

// The little-endian word at byte position pos of the image.
std::uint16_t ReadWord(const std::uint8_t* image, std::size_t pos);
// Stores a word little-endian at byte position pos.
void WriteWord(std::uint8_t* image, std::size_t pos, std::uint16_t word);

// The words of the record at p, in layout order. The record must lie wholly inside the image.
std::vector<std::uint16_t> RecordWords(const TRecordLayout& layout, const std::uint8_t* image, std::size_t p);

// True when every known field's word at p + offset equals the pattern's word of that field; the
// comparison goes in layout order and stops at the first field that differs. The record must lie
// wholly inside the image.
bool Matches(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t p);

}  // namespace arcsaga
