// The vector filter shared by the SSE2, AVX2 and AVX-512 paths; each includes it under its own
// target.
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
// A field's word at q + offset equals its pattern word when the byte at q + offset equals the low
// byte and the byte after it the high byte: two unaligned loads per field and block. The filter
// keys on the pattern's first one or two fields in compare order (the rarest known ones); the
// other known fields narrow its hits; unknown fields are never loaded.
template <class Ops>
class TVectorScan {
public:
    using Vec = typename Ops::Vec;
    static constexpr std::size_t kWidth = Ops::kWidth;
    static constexpr std::size_t kPrefetchAhead = 1024;

    explicit TVectorScan(const TRecordPattern& pattern) : pattern_(pattern)
    {
        const std::vector<std::size_t>& order = pattern.CompareOrder();
        keyed_ = order.size() > 1 ? 2 : 1;
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t field = order[k < keyed_ ? k : 0];
            keyOffset_[k] = pattern.Offset(field);
            keyLow_[k] = Ops::Splat(LowByte(pattern.Word(field)));
            keyHigh_[k] = Ops::Splat(HighByte(pattern.Word(field)));
        }
    }

    // The highest matching position in [lo, top]; whole blocks from the top down, the positions
    // below the last whole block by the scalar path. Every block lies below top + 1, so no load
    // reaches past the last byte of the record at top.
    std::optional<std::size_t> Find(const std::uint8_t* image, std::size_t lo, std::size_t top) const
    {
        std::optional<std::size_t> found;
        const std::optional<std::size_t> end =
            EachBlockDown(image, lo, top, [&](const std::uint8_t* block, std::uint64_t hits) {
                found = static_cast<std::size_t>(block - image) +
                        static_cast<std::size_t>(63 - __builtin_clzll(hits));
                return false;
            });
        if (found || !end || *end <= lo)
            return found;
        return FindLastMatchScalar(pattern_, image, lo, *end - 1);
    }

    // How many positions in [lo, top] match; whole blocks from the top down, the rest scalar.
    std::size_t Count(const std::uint8_t* image, std::size_t lo, std::size_t top) const
    {
        std::size_t count = 0;
        const std::size_t end = *EachBlockDown(image, lo, top, [&](const std::uint8_t*, std::uint64_t hits) {
            count += static_cast<std::size_t>(__builtin_popcountll(hits));
            return true;
        });
        if (end > lo) {
            count += CountMatchesScalar(pattern_, image, lo, end - 1);
        }
        return count;
    }

    // Appends base + q for every match q in [lo, top], highest first.
    void Collect(const std::uint8_t* image, std::size_t lo, std::size_t top, std::int64_t base,
                 std::vector<std::int64_t>& found) const
    {
        const std::size_t end =
            *EachBlockDown(image, lo, top, [&](const std::uint8_t* block, std::uint64_t hits) {
                const std::int64_t at = base + static_cast<std::int64_t>(block - image);
                while (hits != 0) {
                    const int bit = 63 - __builtin_clzll(hits);
                    found.push_back(at + bit);
                    hits &= ~(std::uint64_t{1} << bit);
                }
                return true;
            });
        if (end > lo) {
            CollectMatchesScalar(pattern_, image, lo, end - 1, base, found);
        }
    }

private:
    static std::uint8_t LowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
    static std::uint8_t HighByte(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }

    // Calls onHits(block, matches) for every whole block that holds a match, from the top down,
    // while it returns true. Returns the end of the positions left below the last whole block,
    // or nullopt when onHits stopped the walk.
    template <class OnHits>
    std::optional<std::size_t> EachBlockDown(const std::uint8_t* image, std::size_t lo, std::size_t top,
                                             OnHits onHits) const
    {
        // The number of key fields is fixed for the walk, so that its loop has no test of it.
        return keyed_ == 1 ? Walk<1>(image, lo, top, onHits) : Walk<2>(image, lo, top, onHits);
    }

    template <std::size_t Keys, class OnHits>
    std::optional<std::size_t> Walk(const std::uint8_t* image, std::size_t lo, std::size_t top,
                                    OnHits& onHits) const
    {
        std::size_t end = top + 1;  // positions [lo, end) are still to be searched
        while (end - lo >= 2 * kWidth) {
            const std::uint8_t* upper = image + end - kWidth;
            const std::uint8_t* lower = upper - kWidth;
            // The walk goes down: the bytes below it are asked for ahead of it.
            if (end - lo >= kPrefetchAhead + 2 * kWidth)
                Ops::Prefetch(lower - kPrefetchAhead);
            const auto upperHits = Filter<Keys>(upper);
            const auto lowerHits = Filter<Keys>(lower);
            if (Ops::Bits(Ops::Or(upperHits, lowerHits)) != 0) {
                if (!Offer(upper, Ops::Bits(upperHits), onHits) ||
                    !Offer(lower, Ops::Bits(lowerHits), onHits))
                    return std::nullopt;
            }
            end -= 2 * kWidth;
        }
        if (end - lo >= kWidth) {
            const std::uint8_t* block = image + end - kWidth;
            if (!Offer(block, Ops::Bits(Filter<Keys>(block)), onHits))
                return std::nullopt;
            end -= kWidth;
        }
        return end;
    }

    // Narrows a block's filter hits and gives what is left, if anything, to onHits.
    template <class OnHits>
    bool Offer(const std::uint8_t* block, std::uint64_t filtered, OnHits& onHits) const
    {
        const std::uint64_t hits = filtered == 0 ? 0 : Narrow(block, filtered);
        return hits == 0 || onHits(block, hits);
    }

    auto KeyHits(const std::uint8_t* block, std::size_t k) const
    {
        const std::uint8_t* at = block + keyOffset_[k];
        return Ops::And(Ops::Eq(Ops::Load(at), keyLow_[k]), Ops::Eq(Ops::Load(at + 1), keyHigh_[k]));
    }

    // Positions of the block whose key fields hold their pattern words.
    template <std::size_t Keys>
    auto Filter(const std::uint8_t* block) const
    {
        if constexpr (Keys == 1)
            return KeyHits(block, 0);
        else
            return Ops::And(KeyHits(block, 0), KeyHits(block, 1));
    }

    // Narrows the filter's hits by the known fields it did not key on: what is left are full
    // matches, as every known field has then been compared.
    std::uint64_t Narrow(const std::uint8_t* block, std::uint64_t hits) const
    {
        const std::vector<std::size_t>& order = pattern_.CompareOrder();
        for (std::size_t k = keyed_; hits != 0 && k < order.size(); ++k) {
            const std::size_t field = order[k];
            const std::uint8_t* at = block + pattern_.Offset(field);
            const auto low = Ops::Eq(Ops::Load(at), Ops::Splat(LowByte(pattern_.Word(field))));
            const auto high = Ops::Eq(Ops::Load(at + 1), Ops::Splat(HighByte(pattern_.Word(field))));
            hits &= Ops::Bits(Ops::And(low, high));
        }
        return hits;
    }

    const TRecordPattern& pattern_;
    std::size_t keyed_ = 1;  // how many key fields the filter compares: 1 or 2
    std::size_t keyOffset_[2] = {};
    Vec keyLow_[2], keyHigh_[2];
};

// The path's entries, for the table of paths.
template <class Ops>
TScanCalls VectorScanCalls()
{
    return TScanCalls{
        [](const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo, std::size_t top) {
            return TVectorScan<Ops>(pattern).Find(image, lo, top);
        },
        [](const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo, std::size_t top) {
            return TVectorScan<Ops>(pattern).Count(image, lo, top);
        },
        [](const TRecordPattern& pattern, const std::uint8_t* image, std::size_t lo, std::size_t top,
           std::int64_t base, std::vector<std::int64_t>& found) {
            TVectorScan<Ops>(pattern).Collect(image, lo, top, base, found);
        },
    };
}

}  // namespace
}  // namespace arcsaga::scan_detail
