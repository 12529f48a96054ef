// The scan paths behind FindLastMatch: scalar, SSE2 and AVX2, over an already clamped range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "patch/record_layout.h"

namespace arcsaga::scan_detail {

// Each path returns the highest q in [lo, top] at which the record matches. The caller has
// checked lo <= top, top + layout.length <= size of the image, and one word per field.
std::optional<std::size_t> FindLastMatchScalar(const TRecordLayout& layout, const std::uint8_t* image,
                                               std::size_t lo, std::size_t top,
                                               const std::vector<std::uint16_t>& words);

// Each counter returns how many q in [lo, top] match, under the same conditions.
std::size_t CountMatchesScalar(const TRecordLayout& layout, const std::uint8_t* image, std::size_t lo,
                               std::size_t top, const std::vector<std::uint16_t>& words);

#if defined(__x86_64__) || defined(__i386__)
std::size_t CountMatchesSse2(const TRecordLayout& layout, const std::uint8_t* image, std::size_t lo,
                             std::size_t top, const std::vector<std::uint16_t>& words);
std::size_t CountMatchesAvx2(const TRecordLayout& layout, const std::uint8_t* image, std::size_t lo,
                             std::size_t top, const std::vector<std::uint16_t>& words);
std::optional<std::size_t> FindLastMatchSse2(const TRecordLayout& layout, const std::uint8_t* image,
                                             std::size_t lo, std::size_t top,
                                             const std::vector<std::uint16_t>& words);
std::optional<std::size_t> FindLastMatchAvx2(const TRecordLayout& layout, const std::uint8_t* image,
                                             std::size_t lo, std::size_t top,
                                             const std::vector<std::uint16_t>& words);
#endif

}  // namespace arcsaga::scan_detail
