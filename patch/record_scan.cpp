// The backward record search: argument checks, choice of path, and the portable scalar path.
#include "patch/record_scan.h"

#include <algorithm>
#include <stdexcept>

#include "patch/record_match.h"
#include "patch/record_scan_paths.h"

namespace arcsaga {

namespace scan_detail {

namespace {

// Whether the record at q holds every known word, the rarest compared first.
bool MatchesInOrder(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t q)
{
    for (std::size_t i : pattern.CompareOrder()) {
        if (ReadWord(image, q + pattern.Offset(i)) != pattern.Word(i))
            return false;
    }
    return true;
}

// Calls onMatch(q) for every match in [lo, top], highest first, until it returns false. The
// two bytes of the rarest known field reject almost every position before the full comparison.
template <class OnMatch>
void EachMatchDown(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo, std::size_t top,
                   OnMatch onMatch)
{
    const std::size_t key = pattern.CompareOrder().front();
    const std::size_t offset = pattern.Offset(key);
    const auto low = static_cast<std::uint8_t>(pattern.Word(key) & 0xFF);
    const auto high = static_cast<std::uint8_t>(pattern.Word(key) >> 8);
    for (std::size_t q = top + 1; q-- > lo;) {
        const std::uint8_t* at = image + q + offset;
        if (at[0] == low && at[1] == high && MatchesInOrder(pattern, image, q) && !onMatch(q))
            return;
    }
}

}  // namespace

std::optional<std::size_t> FindLastMatchScalar(const TRecordPattern& pattern, const std::uint8_t* image,
                                               std::size_t lo, std::size_t top)
{
    std::optional<std::size_t> found;
    EachMatchDown(pattern, image, lo, top, [&](std::size_t q) {
        found = q;
        return false;
    });
    return found;
}

std::size_t CountMatchesScalar(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo,
                               std::size_t top)
{
    std::size_t count = 0;
    EachMatchDown(pattern, image, lo, top, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

void CollectMatchesScalar(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo,
                          std::size_t top, std::int64_t base, std::vector<std::int64_t>& found)
{
    EachMatchDown(pattern, image, lo, top, [&](std::size_t q) {
        found.push_back(base + static_cast<std::int64_t>(q));
        return true;
    });
}

const TScanCalls kScalarScan{FindLastMatchScalar, CountMatchesScalar, CollectMatchesScalar};

}  // namespace scan_detail

namespace {

// Checks the path and clamps hi to the last record that lies wholly inside the image; nullopt
// when no position is left.
std::optional<std::size_t> CheckedTop(const TRecordPattern& pattern, std::size_t size, std::size_t lo,
                                      std::size_t hi, TScanPath path)
{
    if (!ScanPathSupported(path)) {
        throw std::invalid_argument("record scan: the scan path is not supported by this processor");
    }
    const auto length = static_cast<std::size_t>(pattern.layout().length);
    if (size < length || lo > hi) {
        return std::nullopt;
    }
    const std::size_t top = std::min(hi, size - length);
    if (top < lo) {
        return std::nullopt;
    }
    return top;
}

const scan_detail::TScanCalls& CallsOf(TScanPath path)
{
    switch (path) {
#if defined(__x86_64__) || defined(__i386__)
    case TScanPath::Avx2: return scan_detail::kAvx2Scan;
    case TScanPath::Avx512: return scan_detail::kAvx512Scan;
    case TScanPath::Sse2: return scan_detail::kSse2Scan;
#endif
    default: return scan_detail::kScalarScan;
    }
}

}  // namespace

bool ScanPathSupported(TScanPath path)
{
    switch (path) {
    case TScanPath::Scalar: return true;
#if defined(__x86_64__) || defined(__i386__)
    case TScanPath::Sse2:
        __builtin_cpu_init();  // in case this runs before the library's own start-up code
        return __builtin_cpu_supports("sse2");
    case TScanPath::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
    case TScanPath::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    case TScanPath::Sse2:
    case TScanPath::Avx2:
    case TScanPath::Avx512: return false;
#endif
    }
    return false;
}

TScanPath BestScanPath()
{
    // AVX-512 where the processor has it: its walk takes fewer operations a line than AVX2's,
    // which tells where the bytes are in the processor's cache (a warm save read in chunks).
    static const TScanPath best = ScanPathSupported(TScanPath::Avx512) ? TScanPath::Avx512
                                  : ScanPathSupported(TScanPath::Avx2) ? TScanPath::Avx2
                                  : ScanPathSupported(TScanPath::Sse2) ? TScanPath::Sse2
                                                                       : TScanPath::Scalar;
    return best;
}

std::optional<std::size_t> FindLastMatch(const TRecordPattern& pattern, const std::uint8_t* image,
                                         std::size_t size, std::size_t lo, std::size_t hi, TScanPath path)
{
    const std::optional<std::size_t> top = CheckedTop(pattern, size, lo, hi, path);
    if (!top)
        return std::nullopt;
    return CallsOf(path).find(pattern, image, lo, *top);
}

std::size_t CountMatches(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size,
                         std::size_t lo, std::size_t hi, TScanPath path)
{
    const std::optional<std::size_t> top = CheckedTop(pattern, size, lo, hi, path);
    if (!top)
        return 0;
    return CallsOf(path).count(pattern, image, lo, *top);
}

void CollectMatches(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size,
                    std::size_t lo, std::size_t hi, std::int64_t base, std::vector<std::int64_t>& found,
                    TScanPath path)
{
    const std::optional<std::size_t> top = CheckedTop(pattern, size, lo, hi, path);
    if (top)
        CallsOf(path).collect(pattern, image, lo, *top, base, found);
}

}  // namespace arcsaga
