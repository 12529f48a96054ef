// The run's walk over a save file's bytes: from its end to its start, one slice at a time, each slice
// giving its highest match and the percentage to show after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "patch/record_pattern.h"
#include "patch/scan_progress.h"

namespace arcsaga {

class TBackwardWalk {
public:
    // The walk starts at the first candidate, size - 3; records that would reach past the end
    // of the image never match. image and pattern must outlive the walk.
    TBackwardWalk(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size);

    // True once every position down to 0 has been looked at.
    bool Done() const { return position_ < 0; }
    // The highest position still to be looked at (the top of the next slice).
    std::int64_t Position() const { return position_; }

    // Scans one slice below the current position and returns its highest match, if any; the
    // walk goes on below the match, or below the slice when it held none. Every position of a
    // slice shows the same percentage, so the user sees at a match exactly what a scan of one
    // position per step would show there.
    std::optional<std::size_t> Step();

    // The percentage to show at the current position; nullopt when the walk is done or the file
    // is too short to have one (four bytes or fewer).
    std::optional<int> Percent() const;

private:
    const TRecordPattern& pattern_;
    const std::uint8_t* image_;
    std::size_t size_;
    TScanProgress progress_;
    std::int64_t position_;
};

}  // namespace arcsaga
