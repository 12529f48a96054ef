// Test double at the run's seam: the candidates a run found in a save image, for the candidate
// list and the edit dialog without a scan.
#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <vector>

#include "patch/candidate_list.h"

namespace arcsaga::test {

// A save image and the positions a run found in it, nearest the end first; each record copied
// from the image (counted), or looked at where it lies, as the run keeps it from the scan.
class TImageCandidates : public TCandidateList {
public:
    TImageCandidates(QByteArray image, std::vector<std::int64_t> positions, int length)
        : image_(std::move(image)), positions_(std::move(positions)), length_(length)
    {
    }
    std::size_t Count() const override { return positions_.size(); }
    std::int64_t PositionAt(std::size_t i) const override { return positions_.at(i); }
    std::vector<std::uint8_t> RecordAt(std::size_t i) const override
    {
        ++reads;
        const auto* at = reinterpret_cast<const std::uint8_t*>(image_.constData()) + positions_.at(i);
        return {at, at + length_};
    }
    // The image is in memory, as a scan keeps its records: looking at them is no read.
    const std::uint8_t* KeptRecord(std::size_t i) const override
    {
        return reinterpret_cast<const std::uint8_t*>(image_.constData()) + positions_.at(i);
    }
    const QByteArray& image() const { return image_; }
    mutable std::atomic<int> reads{0};

private:
    QByteArray image_;
    std::vector<std::int64_t> positions_;
    int length_;
};

}  // namespace arcsaga::test
