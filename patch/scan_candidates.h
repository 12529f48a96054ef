// The candidate list of a run: the positions its scan collected, and their records read on demand.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "patch/candidate_list.h"
#include "patch/record_layout.h"
#include "platform/slice_reader.h"

namespace arcsaga {

class TScanCandidates : public TCandidateList {
public:
    // positions: every match, nearest the end first. reader and layout must outlive the list.
    TScanCandidates(const TSliceReader& reader, const TRecordLayout& layout,
                    std::vector<std::int64_t> positions)
        : reader_(reader), layout_(layout), positions_(std::move(positions))
    {
    }

    std::size_t Count() const override { return positions_.size(); }
    // Throws std::out_of_range for i >= Count().
    std::int64_t PositionAt(std::size_t i) const override { return positions_.at(i); }
    std::vector<std::uint8_t> RecordAt(std::size_t i) const override;

private:
    const TSliceReader& reader_;
    const TRecordLayout& layout_;
    std::vector<std::int64_t> positions_;
};

}  // namespace arcsaga
