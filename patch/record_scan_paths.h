// The scan paths behind FindLastMatch: scalar, SSE2, AVX2 and AVX-512, over an already clamped
// range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "patch/record_pattern.h"

namespace arcsaga::scan_detail {

// What every path does over [lo, top]. The caller has checked lo <= top and that the record at
// top lies wholly inside the image.
struct TScanCalls {
    // The highest matching position.
    std::optional<std::size_t> (*find)(const TRecordPattern& pattern, const std::uint8_t* image,
                                       std::size_t lo, std::size_t top);
    // How many positions match.
    std::size_t (*count)(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo,
                         std::size_t top);
    // Appends base + q for every match q, highest first.
    void (*collect)(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo, std::size_t top,
                    std::int64_t base, std::vector<std::int64_t>& found);
};

extern const TScanCalls kScalarScan;

// The scalar path over [lo, top], also used by the vector paths for the positions below their
// last whole block.
std::optional<std::size_t> FindLastMatchScalar(const TRecordPattern& pattern, const std::uint8_t* image,
                                               std::size_t lo, std::size_t top);
std::size_t CountMatchesScalar(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo,
                               std::size_t top);
void CollectMatchesScalar(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo,
                          std::size_t top, std::int64_t base, std::vector<std::int64_t>& found);

#if defined(__x86_64__) || defined(__i386__)
extern const TScanCalls kSse2Scan;
extern const TScanCalls kAvx2Scan;
extern const TScanCalls kAvx512Scan;
#endif

}  // namespace arcsaga::scan_detail
