// Sample save files: bytes varied like a game's, with records planted by kind from the kind table.
// The sample-save tool, the screenshots and the tests all build their saves with these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "patch/record_kind.h"
#include "patch/record_layout.h"

namespace arcsaga {

// size bytes of ((i * 7 + 0x35) ^ (i >> 8)) & 0xFF: no long runs, no repeat within 256 bytes.
std::vector<std::uint8_t> SampleFiller(std::size_t size);

// Values of a record of the layout, one per field in screen order, made from the fields' ranges so
// that every kind has them: SampleValues spread inside each range (field i of n at
// maximum * (i + 1) / (n + 1)), OtherSampleValues each field's maximum and 0 in turn, unlike the
// first at every field.
std::vector<int> SampleValues(const TRecordLayout& layout);
std::vector<int> OtherSampleValues(const TRecordLayout& layout);

// Puts the values, one per field of the layout in screen order, as little-endian words (their low
// 16 bits) into the record at pos; the bytes between the fields stay as they are.
// Throws std::invalid_argument when the count of values is not the layout's and std::out_of_range
// when the record does not lie wholly inside the image.
void PlantRecord(std::span<std::uint8_t> image, std::size_t pos, const TRecordLayout& layout,
                 std::span<const int> values);

// Puts the words one after another from pos, little-endian. Throws std::out_of_range when they do
// not lie wholly inside the image.
void PlantWords(std::span<std::uint8_t> image, std::size_t pos, std::span<const std::uint16_t> words);

// One planting as the tool's command line names it:
//   "status@3001=87,64,92,45,78,850,66"  a record of the kind with that key, its values in screen order
//   "words@3009=0xBEEF,12"               words one after another (the game's own words in a record)
// Positions and values are decimal or 0x-hex; values are 16-bit words (0 to 65535).
struct TSamplePlant {
    const TRecordKind* kind = nullptr;  // nullptr for plain words
    std::size_t pos = 0;
    std::vector<int> values;
};

// Throws std::invalid_argument naming what is wrong with the text.
TSamplePlant ParsePlant(std::string_view text);
// Puts the planting into the image; throws as PlantRecord and PlantWords do.
void Plant(std::span<std::uint8_t> image, const TSamplePlant& plant);

}  // namespace arcsaga
