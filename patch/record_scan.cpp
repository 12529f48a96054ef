// The backward record search: argument checks, choice of path, and the portable scalar path.
#include "patch/record_scan.h"

#include <algorithm>
#include <stdexcept>

#include "patch/record_match.h"
#include "patch/record_scan_paths.h"

namespace arcsaga {

namespace scan_detail {

std::optional<std::size_t> FindLastMatchScalar(const TRecordLayout& layout, const std::uint8_t* image,
                                               std::size_t lo, std::size_t top,
                                               const std::vector<std::uint16_t>& words)
{
    // The last field's two bytes reject almost every position before the full comparison; on
    // long runs of equal bytes they differ from the first field's more often than not.
    const std::size_t last = static_cast<std::size_t>(layout.fields.back().offset);
    const auto lastLow = static_cast<std::uint8_t>(words.back() & 0xFF);
    const auto lastHigh = static_cast<std::uint8_t>(words.back() >> 8);
    for (std::size_t q = top + 1; q-- > lo;) {
        const std::uint8_t* at = image + q + last;
        if (at[0] == lastLow && at[1] == lastHigh && Matches(layout, image, q, words)) {
            return q;
        }
    }
    return std::nullopt;
}

std::size_t CountMatchesScalar(const TRecordLayout& layout, const std::uint8_t* image, std::size_t lo,
                               std::size_t top, const std::vector<std::uint16_t>& words)
{
    std::size_t count = 0;
    for (std::size_t q = lo; q <= top; ++q) {
        if (Matches(layout, image, q, words))
            ++count;
    }
    return count;
}

}  // namespace scan_detail

namespace {

// Checks the arguments of a search over [lo, hi] and clamps hi to the last record that lies
// wholly inside the image; nullopt when no position is left.
std::optional<std::size_t> CheckedTop(const TRecordLayout& layout, std::size_t size, std::size_t lo,
                                      std::size_t hi, const std::vector<std::uint16_t>& words, TScanPath path)
{
    if (layout.fields.empty() || words.size() != layout.count()) {
        throw std::invalid_argument("record scan: one search word per field of the layout is needed");
    }
    if (!ScanPathSupported(path)) {
        throw std::invalid_argument("record scan: the scan path is not supported by this processor");
    }
    const auto length = static_cast<std::size_t>(layout.length);
    if (size < length || lo > hi) {
        return std::nullopt;
    }
    const std::size_t top = std::min(hi, size - length);
    if (top < lo) {
        return std::nullopt;
    }
    return top;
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
#else
    case TScanPath::Sse2:
    case TScanPath::Avx2: return false;
#endif
    }
    return false;
}

TScanPath BestScanPath()
{
    static const TScanPath best = ScanPathSupported(TScanPath::Avx2)   ? TScanPath::Avx2
                                  : ScanPathSupported(TScanPath::Sse2) ? TScanPath::Sse2
                                                                       : TScanPath::Scalar;
    return best;
}

std::optional<std::size_t> FindLastMatch(const TRecordLayout& layout, const std::uint8_t* image,
                                         std::size_t size, std::size_t lo, std::size_t hi,
                                         const std::vector<std::uint16_t>& words, TScanPath path)
{
    const std::optional<std::size_t> top = CheckedTop(layout, size, lo, hi, words, path);
    if (!top) {
        return std::nullopt;
    }
    switch (path) {
#if defined(__x86_64__) || defined(__i386__)
    case TScanPath::Avx2: return scan_detail::FindLastMatchAvx2(layout, image, lo, *top, words);
    case TScanPath::Sse2: return scan_detail::FindLastMatchSse2(layout, image, lo, *top, words);
#endif
    default: return scan_detail::FindLastMatchScalar(layout, image, lo, *top, words);
    }
}

std::size_t CountMatches(const TRecordLayout& layout, const std::uint8_t* image, std::size_t size,
                         std::size_t lo, std::size_t hi, const std::vector<std::uint16_t>& words,
                         TScanPath path)
{
    const std::optional<std::size_t> top = CheckedTop(layout, size, lo, hi, words, path);
    if (!top) {
        return 0;
    }
    switch (path) {
#if defined(__x86_64__) || defined(__i386__)
    case TScanPath::Avx2: return scan_detail::CountMatchesAvx2(layout, image, lo, *top, words);
    case TScanPath::Sse2: return scan_detail::CountMatchesSse2(layout, image, lo, *top, words);
#endif
    default: return scan_detail::CountMatchesScalar(layout, image, lo, *top, words);
    }
}

}  // namespace arcsaga
