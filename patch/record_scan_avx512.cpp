// The AVX-512 scan path: 64 positions per block. Chosen only when the processor reports AVX-512 F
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

// Compares give masks, one bit a byte, combined as they are.
struct TAvx512Ops {
    using Vec = __m512i;
    using Mask = __mmask64;
    static constexpr std::size_t kWidth = 64;
    static Vec Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    static Vec Splat(std::uint8_t byte) { return _mm512_set1_epi8(static_cast<char>(byte)); }
    static Mask Eq(Vec a, Vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
    static Mask And(Mask a, Mask b) { return a & b; }
    static Mask Or(Mask a, Mask b) { return a | b; }
    static std::uint64_t Bits(Mask m) { return m; }
    static void Prefetch(const std::uint8_t* p)
    {
        _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
    }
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
