// The candidate list of a run: the positions its scan collected and their records as the scan
// read them, so that neither the list nor a comparison reads the save searched again.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "patch/candidate_list.h"
#include "patch/record_layout.h"

namespace arcsaga {

class TScanCandidates : public TCandidateList {
public:
    // positions: every match, nearest the end first; records: their bytes, the layout's length
    // each, in the same order. layout must outlive the list. Throws std::invalid_argument when
    // records does not hold one record a position.
    TScanCandidates(const TRecordLayout& layout, std::vector<std::int64_t> positions,
                    std::vector<std::uint8_t> records);

    std::size_t Count() const override { return positions_.size(); }
    // Throws std::out_of_range for i >= Count().
    std::int64_t PositionAt(std::size_t i) const override { return positions_.at(i); }
    std::span<const std::uint8_t> Record(std::size_t i) const override;
    std::span<const std::int64_t> Positions() const override { return positions_; }
    std::span<const std::uint8_t> Records() const override { return records_; }

private:
    const TRecordLayout& layout_;
    std::vector<std::int64_t> positions_;
    std::vector<std::uint8_t> records_;
};

}  // namespace arcsaga
