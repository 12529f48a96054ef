// The start of a search that knows no value: two saves of the same game read side by side, and
// every place where a record could lie whose fields are within their ranges in both and at
// least one field differs. Found from the bytes where the saves differ, never by looking at
// every place of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "patch/record_layout.h"
#include "savefile/slice_reader.h"

namespace arcsaga {

struct TDifferencePlaces {
    std::vector<std::int64_t> positions;     // nearest the end first
    std::vector<std::uint8_t> records;       // the first save's record at each, the layout's length
    std::vector<std::uint8_t> otherRecords;  // the other save's, likewise
};

// Called between pieces with the share read (0..100); false stops the reading.
using TDifferenceProgress = std::function<bool(int percent)>;

// Reads the first save (through its reader, of firstSize bytes) and the other beside it in
// large pieces from the start, and collects the places. A record must lie wholly inside both.
// False when progress stopped it (places then incomplete). Throws EFileStreamError when a read
// fails, ERunFailure(ReadFailed) when the first save is shorter than firstSize (shortened).
bool FindDifferencePlaces(const TRecordLayout& layout, const TSliceReader& first, std::int64_t firstSize,
                          const TReadOnlyFile& other, TDifferencePlaces& places,
                          const TDifferenceProgress& progress = {});

}  // namespace arcsaga
