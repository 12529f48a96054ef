// The AVX2 scan path: 32 positions per block. Chosen only when the processor reports AVX2.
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

struct TAvx2Ops {
    using Vec = __m256i;
    static constexpr std::size_t kWidth = 32;
    static Vec Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static Vec Splat(std::uint8_t byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static Vec Eq(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static std::uint64_t Bits(Vec v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }
    static void Prefetch(const std::uint8_t* p)
    {
        _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
    }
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
