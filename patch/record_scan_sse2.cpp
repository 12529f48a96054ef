// The SSE2 scan path: 64 positions per line, for x86 processors without AVX2.
#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <optional>
#include <vector>

#include "patch/record_pattern.h"
#include "patch/record_scan_paths.h"

// Everything defined below is compiled for SSE2 (already the baseline on x86-64, not on i386).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

#include "patch/record_scan_kernel.h"

namespace arcsaga::scan_detail {
namespace {

// A line is four vectors; a mask takes a movemask of each.
struct TSse2Ops {
    using Vec = __m128i;
    static constexpr std::size_t kAhead = 0;
    struct Line {
        __m128i part[4];
    };
    static Line LoadLine(const std::uint8_t* p)
    {
        Line line;
        for (int i = 0; i < 4; ++i)
            line.part[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        return line;
    }
    static Vec Splat(std::uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static std::uint64_t Eq(const Line& line, Vec byte)
    {
        std::uint64_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            const auto bits =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(line.part[i], byte)));
            mask |= std::uint64_t{bits} << (16 * i);
        }
        return mask;
    }
    // Lanes set where a word of the two bytes starts, for four quarters of a line.
    using Marks = __m128i;
    static Marks Mark(const std::uint8_t* p, Vec low, Vec high)
    {
        Marks marks = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t* at = p + 16 * i;
            marks = _mm_or_si128(
                marks, _mm_and_si128(
                           _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), low),
                           _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), high)));
        }
        return marks;
    }
    static Marks Or(Marks a, Marks b) { return _mm_or_si128(a, b); }
    static bool Any(Marks m) { return _mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_setzero_si128())) != 0xFFFF; }
};

}  // namespace

const TScanCalls kSse2Scan = VectorScanCalls<TSse2Ops>();

}  // namespace arcsaga::scan_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
