// The candidates' records as the scan kept them.
#include "patch/scan_candidates.h"

#include <stdexcept>
#include <string>

namespace arcsaga {

TScanCandidates::TScanCandidates(const TRecordLayout& layout, std::vector<std::int64_t> positions,
                                 std::vector<std::uint8_t> records)
    : layout_(layout), positions_(std::move(positions)), records_(std::move(records))
{
    // The members are measured because the parameters have already been moved from; two empty
    // vectors pass.
    if (records_.size() != positions_.size() * static_cast<std::size_t>(layout_.length))
        throw std::invalid_argument("candidate list: one record a position is needed");
}

std::span<const std::uint8_t> TScanCandidates::Record(std::size_t i) const
{
    // The pointer arithmetic below checks no bounds itself.
    if (i >= positions_.size())
        throw std::out_of_range("candidate list: no candidate " + std::to_string(i));
    const auto length = static_cast<std::size_t>(layout_.length);
    // A view into records_, not a copy, so it must not outlive the list; with length 12, record 3
    // is bytes 36 to 47.
    return {records_.data() + i * length, length};
}

}  // namespace arcsaga
