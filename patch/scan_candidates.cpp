// Reading a candidate's record when the list or the edit dialog asks for it.
#include "patch/scan_candidates.h"

#include "patch/scan_session.h"

namespace arcsaga {

std::vector<std::uint8_t> TScanCandidates::RecordAt(std::size_t i) const
{
    return ReadRecord(reader_, layout_, PositionAt(i));
}

}  // namespace arcsaga
