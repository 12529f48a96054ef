// The AVX2 scan path: 64 positions per line. Chosen only when the processor reports AVX2.
#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <optional>
#include <vector>

#include "patch/record_pattern.h"
#include "patch/record_scan_paths.h"

// Everything defined below is compiled for AVX2 (as if each function had target("avx2")).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "patch/record_scan_kernel.h"

namespace arcsaga::scan_detail {
namespace {

// A line is two vectors; a mask takes a movemask of each.
struct TAvx2Ops {
    using Vec = __m256i;
    // Nothing asked for ahead: from memory it keeps up with memchr without.
    static constexpr std::size_t kAhead = 0;
    struct Line {
        __m256i low, high;
    };
    static Line LoadLine(const std::uint8_t* p)
    {
        return Line{_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
    }
    static Vec Splat(std::uint8_t byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static std::uint64_t Eq(const Line& line, Vec byte)
    {
        const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(line.low, byte)));
        const auto high =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(line.high, byte)));
        return low | std::uint64_t{high} << 32;
    }
    // Lanes set where a word of the two bytes starts, for two halves of a line.
    using Marks = __m256i;
    static Marks Mark(const std::uint8_t* p, Vec low, Vec high)
    {
        const auto at = [&](std::size_t k) {
            return _mm256_and_si256(
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k)), low),
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 1)), high));
        };
        return _mm256_or_si256(at(0), at(32));
    }
    static Marks Or(Marks a, Marks b) { return _mm256_or_si256(a, b); }
    static bool Any(Marks m) { return _mm256_testz_si256(m, m) == 0; }
};

}  // namespace

const TScanCalls kAvx2Scan = VectorScanCalls<TAvx2Ops>();

}  // namespace arcsaga::scan_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
