// The sliced backward walk of a run.
#include "patch/backward_walk.h"

#include "patch/record_scan.h"

namespace arcsaga {

TBackwardWalk::TBackwardWalk(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size)
    : pattern_(pattern),
      image_(image),
      size_(size),
      progress_(static_cast<std::int64_t>(size)),
      // size - 3 is where the walk has always started. Positions whose record would reach past
      // the end are never compared, but they keep their place in the sequence of percentages the
      // user has always seen.
      position_(static_cast<std::int64_t>(size) - 3)
{
}

std::optional<std::size_t> TBackwardWalk::Step()
{
    const std::int64_t low = progress_.SliceLow(position_);
    const std::optional<std::size_t> q = FindLastMatch(pattern_, image_, size_, static_cast<std::size_t>(low),
                                                       static_cast<std::size_t>(position_));
    position_ = q ? static_cast<std::int64_t>(*q) - 1 : low - 1;
    return q;
}

std::optional<int> TBackwardWalk::Percent() const
{
    if (Done() || !progress_.HasPercent())
        return std::nullopt;
    return progress_.PercentAt(position_);
}

}  // namespace arcsaga
