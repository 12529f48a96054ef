// The fast backward search for records whose known words equal the search values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "patch/record_layout.h"

namespace arcsaga {

enum class TScanPath { Scalar, Sse2, Avx2 };

// The best path this processor supports (checked at run time).
TScanPath BestScanPath();
// Whether this processor can run the path (the scalar path always).
bool ScanPathSupported(TScanPath path);

// The highest position q with lo <= q <= hi, q + layout.length <= size, at which the record
// matches the search words (same result as testing Matches at hi, hi - 1, ..., lo in turn).
// Positions whose record would reach past the end of the image are never matches.
// Throws std::invalid_argument when words does not hold one word per field, or when the path
// cannot run on this processor.
std::optional<std::size_t> FindLastMatch(const TRecordLayout& layout, const std::uint8_t* image,
                                         std::size_t size, std::size_t lo, std::size_t hi,
                                         const std::vector<std::uint16_t>& words,
                                         TScanPath path = BestScanPath());

// How many positions q with lo <= q <= hi, q + layout.length <= size, match (the positions
// FindLastMatch would return one by one). Throws as FindLastMatch does.
std::size_t CountMatches(const TRecordLayout& layout, const std::uint8_t* image, std::size_t size,
                         std::size_t lo, std::size_t hi, const std::vector<std::uint16_t>& words,
                         TScanPath path = BestScanPath());

}  // namespace arcsaga
