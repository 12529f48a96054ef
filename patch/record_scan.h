// The fast backward search for records whose known words equal those of a pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "patch/record_pattern.h"

namespace arcsaga {

enum class TScanPath { Scalar, Sse2, Avx2, Avx512 };

// The best path this processor supports (checked at run time).
TScanPath BestScanPath();
// Whether this processor can run the path (the scalar path always).
bool ScanPathSupported(TScanPath path);

// The highest position q with lo <= q <= hi, q + length <= size, at which the record matches the
// pattern (same result as testing Matches at hi, hi - 1, ..., lo in turn). Positions whose record
// would reach past the end of the image are never matches. Throws std::invalid_argument when
// the path cannot run on this processor.
std::optional<std::size_t> FindLastMatch(const TRecordPattern& pattern, const std::uint8_t* image,
                                         std::size_t size, std::size_t lo, std::size_t hi,
                                         TScanPath path = BestScanPath());

// How many positions q with lo <= q <= hi, q + length <= size, match (the positions
// FindLastMatch would return one by one). Throws as FindLastMatch does.
std::size_t CountMatches(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size,
                         std::size_t lo, std::size_t hi, TScanPath path = BestScanPath());

// Appends base + q for every matching q of the same range to found, highest first (the order
// FindLastMatch would return them). Throws as FindLastMatch does.
void CollectMatches(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size,
                    std::size_t lo, std::size_t hi, std::int64_t base, std::vector<std::int64_t>& found,
                    TScanPath path = BestScanPath());

}  // namespace arcsaga
