// Percentage and slice arithmetic of the backward scan, in 64 bits for files of any size.
#include "patch/scan_progress.h"

#include <algorithm>

namespace arcsaga {

int TScanProgress::PercentAt(std::int64_t p) const
{
    return static_cast<int>(100 - (p * 100) / divisor_);
}

std::int64_t TScanProgress::SliceLow(std::int64_t p) const
{
    std::int64_t low = std::max<std::int64_t>(p - kMaxSlice + 1, 0);
    if (HasPercent()) {
        // Positions p' share the percentage of p exactly when floor(p' * 100 / D) == k, that is
        // from ceil(k * D / 100) upwards. D is split as 100a + b so that k * D cannot overflow.
        const std::int64_t k = (p * 100) / divisor_;
        const std::int64_t a = divisor_ / 100;
        const std::int64_t b = divisor_ % 100;
        const std::int64_t first = k * a + (k * b + 99) / 100;
        low = std::max(low, first);
    }
    return low;
}

}  // namespace arcsaga
