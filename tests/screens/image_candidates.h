// Test double at the run's seam: the candidates a run found in a save image, for the candidate
// list and the edit dialog without a scan.
#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "patch/candidate_list.h"

namespace arcsaga::test {

// A save image and the positions a run found in it, nearest the end first; each record looked at
// (counted) where it lies in the image, as the run keeps it from the scan.
class TImageCandidates : public TCandidateList {
public:
    TImageCandidates(QByteArray image, std::vector<std::int64_t> positions, int length)
        : image_(std::move(image)), positions_(std::move(positions)), length_(length)
    {
    }
    std::size_t Count() const override { return positions_.size(); }
    std::int64_t PositionAt(std::size_t i) const override { return positions_.at(i); }
    std::span<const std::uint8_t> Record(std::size_t i) const override
    {
        ++looks;
        const auto* at = reinterpret_cast<const std::uint8_t*>(image_.constData()) + positions_.at(i);
        return {at, static_cast<std::size_t>(length_)};
    }
    const QByteArray& image() const { return image_; }
    mutable std::atomic<int> looks{0};

private:
    QByteArray image_;
    std::vector<std::int64_t> positions_;
    int length_;
};

}  // namespace arcsaga::test
