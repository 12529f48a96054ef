// The vector filter shared by the SSE2 and AVX2 paths; each includes it under its own target.
//
// Include it only after the standard headers and after switching the compiler's target: every
// function here then gets that target, and the unnamed namespace keeps each copy in its own file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "patch/record_layout.h"
#include "patch/record_scan_paths.h"

namespace arcsaga::scan_detail {
namespace {

// Positions b .. b + Ops::kWidth - 1 are one block; bit k of a block's mask stands for b + k.
// A field's word at q + offset equals its search word when the byte at q + offset equals the low
// byte and the byte after it the high byte: two unaligned loads per field and block.
template <class Ops>
class TVectorScan {
public:
    using Vec = typename Ops::Vec;
    static constexpr std::size_t kWidth = Ops::kWidth;

    TVectorScan(const TRecordLayout& layout, const std::vector<std::uint16_t>& words)
        : layout_(layout),
          words_(words),
          firstOffset_(static_cast<std::size_t>(layout.fields.front().offset)),
          lastOffset_(static_cast<std::size_t>(layout.fields.back().offset)),
          firstLow_(Ops::Splat(LowByte(words.front()))),
          firstHigh_(Ops::Splat(HighByte(words.front()))),
          lastLow_(Ops::Splat(LowByte(words.back()))),
          lastHigh_(Ops::Splat(HighByte(words.back())))
    {
    }

    // The highest matching position in [lo, top]; whole blocks from the top down, the positions
    // below the last whole block by the scalar path. Every block lies below top + 1, so no load
    // reaches past the last byte of the record at top.
    std::optional<std::size_t> Find(const std::uint8_t* image, std::size_t lo, std::size_t top) const
    {
        std::size_t end = top + 1;  // positions [lo, end) are still to be searched
        while (end - lo >= 2 * kWidth) {
            const std::uint8_t* upper = image + end - kWidth;
            const std::uint8_t* lower = upper - kWidth;
            const Vec upperHits = Filter(upper);
            const Vec lowerHits = Filter(lower);
            if (Ops::Bits(Ops::Or(upperHits, lowerHits)) != 0) {
                if (auto q = Highest(image, upper, Ops::Bits(upperHits)))
                    return q;
                if (auto q = Highest(image, lower, Ops::Bits(lowerHits)))
                    return q;
            }
            end -= 2 * kWidth;
        }
        if (end - lo >= kWidth) {
            const std::uint8_t* block = image + end - kWidth;
            if (auto q = Highest(image, block, Ops::Bits(Filter(block))))
                return q;
            end -= kWidth;
        }
        if (end > lo) {
            return FindLastMatchScalar(layout_, image, lo, end - 1, words_);
        }
        return std::nullopt;
    }

    // How many positions in [lo, top] match; whole blocks from the top down, the rest scalar.
    std::size_t Count(const std::uint8_t* image, std::size_t lo, std::size_t top) const
    {
        std::size_t end = top + 1;
        std::size_t count = 0;
        while (end - lo >= kWidth) {
            const std::uint8_t* block = image + end - kWidth;
            count += static_cast<std::size_t>(__builtin_popcount(Narrow(block, Ops::Bits(Filter(block)))));
            end -= kWidth;
        }
        if (end > lo) {
            count += CountMatchesScalar(layout_, image, lo, end - 1, words_);
        }
        return count;
    }

private:
    static std::uint8_t LowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
    static std::uint8_t HighByte(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }

    // Positions of the block whose first and last fields both hold their search words.
    Vec Filter(const std::uint8_t* block) const
    {
        const std::uint8_t* first = block + firstOffset_;
        const std::uint8_t* last = block + lastOffset_;
        return Ops::And(
            Ops::And(Ops::Eq(Ops::Load(first), firstLow_), Ops::Eq(Ops::Load(first + 1), firstHigh_)),
            Ops::And(Ops::Eq(Ops::Load(last), lastLow_), Ops::Eq(Ops::Load(last + 1), lastHigh_)));
    }

    // Narrows the filter's hits by the fields between the first and the last: what is left are
    // full matches, as every field has then been compared.
    std::uint32_t Narrow(const std::uint8_t* block, std::uint32_t hits) const
    {
        for (std::size_t i = 1; hits != 0 && i + 1 < layout_.count(); ++i) {
            const std::uint8_t* at = block + layout_.fields[i].offset;
            const Vec low = Ops::Eq(Ops::Load(at), Ops::Splat(LowByte(words_[i])));
            const Vec high = Ops::Eq(Ops::Load(at + 1), Ops::Splat(HighByte(words_[i])));
            hits &= Ops::Bits(Ops::And(low, high));
        }
        return hits;
    }

    // The highest full match of the block, if any.
    std::optional<std::size_t> Highest(const std::uint8_t* image, const std::uint8_t* block,
                                       std::uint32_t hits) const
    {
        hits = Narrow(block, hits);
        if (hits == 0) {
            return std::nullopt;
        }
        const auto bit = static_cast<std::size_t>(31 - __builtin_clz(hits));
        return static_cast<std::size_t>(block - image) + bit;
    }

    const TRecordLayout& layout_;
    const std::vector<std::uint16_t>& words_;
    std::size_t firstOffset_;
    std::size_t lastOffset_;
    Vec firstLow_, firstHigh_, lastLow_, lastHigh_;
};

}  // namespace
}  // namespace arcsaga::scan_detail
