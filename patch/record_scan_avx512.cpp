// The AVX-512 scan path: 64 positions per line. Chosen only when the processor reports AVX-512 F
// and BW.
#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <optional>
#include <vector>

#include "patch/record_pattern.h"
#include "patch/record_scan_paths.h"

// Everything defined below is compiled for AVX-512 (as if each function had that target).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif

#include "patch/record_scan_kernel.h"

namespace arcsaga::scan_detail {
namespace {

// A line is one vector; its compares give the masks as they are.
struct TAvx512Ops {
    using Vec = __m512i;
    // Its lines are asked for 3 KiB below each step: without, from memory it fell behind memchr.
    static constexpr std::size_t kAhead = 3072;
    using Line = __m512i;
    static Line LoadLine(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    static Vec Splat(std::uint8_t byte) { return _mm512_set1_epi8(static_cast<char>(byte)); }
    static std::uint64_t Eq(Line line, Vec byte) { return _mm512_cmpeq_epi8_mask(line, byte); }
    // A byte a byte, zero where a word of the two bytes starts: (line ^ low) | (next ^ high) in
    // one xor and one ternary-logic operation; marks are united by their minimum. Fewer
    // operations than two compares into masks, so that the walk keeps up with the cache.
    using Marks = __m512i;
    static Marks Mark(const std::uint8_t* p, Vec low, Vec high)
    {
        constexpr int kAOrBXorC = 0xF6;  // the truth table of a | (b ^ c)
        return _mm512_ternarylogic_epi32(_mm512_xor_si512(_mm512_loadu_si512(p), low),
                                         _mm512_loadu_si512(p + 1), high, kAOrBXorC);
    }
    static Marks Or(Marks a, Marks b) { return _mm512_min_epu8(a, b); }
    static bool Any(Marks m) { return _mm512_testn_epi8_mask(m, m) != 0; }
};

}  // namespace

const TScanCalls kAvx512Scan = VectorScanCalls<TAvx512Ops>();

}  // namespace arcsaga::scan_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
