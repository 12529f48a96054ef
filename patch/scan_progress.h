// The percentage a scan shows at each candidate position, and the slices it scans between updates.
#pragma once

#include <cstdint>

namespace arcsaga {

class TScanProgress {
public:
    // Slices are kept short so that the progress and the cancel polls come every few milliseconds.
    static constexpr std::int64_t kMaxSlice = std::int64_t{4} << 20;

    // size - 4 is the position right after the first candidate (size - 3): it reads 0 % and
    // position 0 reads 100 %.
    explicit TScanProgress(std::int64_t size) : divisor_(size - 4) {}

    // False for files of four bytes or fewer: there is no percentage to show, and no division.
    bool HasPercent() const { return divisor_ > 0; }

    // 100 - (p * 100) div (size - 4), for 0 <= p <= size - 4 (needs HasPercent).
    int PercentAt(std::int64_t p) const;

    // The lowest position of the slice that starts at p: the slice holds only positions whose
    // percentage equals that of p, at most kMaxSlice of them, and none below 0.
    std::int64_t SliceLow(std::int64_t p) const;

private:
    std::int64_t divisor_;
};

}  // namespace arcsaga
