// The record pattern: its checks and the order in which a scan compares its known fields.
#include "patch/record_pattern.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace arcsaga {

namespace {

// How often a word turns up by chance in a save, roughly: 0 rare, 3 common. Saves are full of
// zeros, of 0xFFFF, of small numbers (high byte 0) and of runs of one byte.
int Commonness(std::uint16_t word)
{
    const auto low = static_cast<std::uint8_t>(word & 0xFF);
    const auto high = static_cast<std::uint8_t>(word >> 8);
    if (word == 0 || word == 0xFFFF)
        return 3;
    if (low == high)
        return 2;
    if (high == 0 || low == 0)
        return 1;
    return 0;
}

}  // namespace

TRecordPattern::TRecordPattern(const TRecordLayout& layout, std::vector<std::optional<std::uint16_t>> fields)
    : layout_(&layout), fields_(std::move(fields))
{
    if (fields_.size() != layout.count() || layout.count() == 0 || layout.count() > 32) {
        throw std::invalid_argument("record pattern: one entry per field of the layout is needed");
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i]) {
            compareOrder_.push_back(i);
            knownMask_ |= std::uint32_t{1} << i;
        }
    }
    if (compareOrder_.empty()) {
        throw std::invalid_argument("record pattern: at least one field must be known");
    }
    std::stable_sort(compareOrder_.begin(), compareOrder_.end(), [this](std::size_t a, std::size_t b) {
        return Commonness(*fields_[a]) < Commonness(*fields_[b]);
    });
}

TRecordPattern TRecordPattern::Exact(const TRecordLayout& layout, const std::vector<std::uint16_t>& words)
{
    return TRecordPattern(layout, std::vector<std::optional<std::uint16_t>>(words.begin(), words.end()));
}

}  // namespace arcsaga
