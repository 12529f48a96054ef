// The SSE2 scan path: 16 positions per block, for x86 processors without AVX2.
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

struct TSse2Ops {
    using Vec = __m128i;
    static constexpr std::size_t kWidth = 16;
    static Vec Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static Vec Splat(std::uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Vec Eq(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static std::uint64_t Bits(Vec v) { return static_cast<std::uint32_t>(_mm_movemask_epi8(v)); }
    static void Prefetch(const std::uint8_t* p)
    {
        _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
    }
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
