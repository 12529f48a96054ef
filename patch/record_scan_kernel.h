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

// The walk goes down the image four lines of 64 bytes at a time, each line aligned in memory.
// It keys on the pattern's first field in compare order (the rarest known one): a line is
// marked when its word sits at one of the line's 64 bytes, that is, its low byte there and its
// high byte at the next one (two loads, the second one byte further on, and two operations). The
// record holding that word starts `offset` bytes lower. Only marked lines, rare where the key is
// rare, are looked at again: the exact bits of the key's word, then each other known field over
// the same 64 positions.
//
// Ops gives Vec (a byte in every lane), Line (64 loaded bytes), LoadLine, Splat, Eq (the byte
// mask of a line equal to a Vec), Marks, Mark (the marks of the word at a line's bytes), Or, Any
// and kAhead: how many bytes below a step the walk asks for its lines (a whole number of steps),
// 0 for none. The processor's own prefetch leaves a walk down short of what it reads forward from
// memory; asked for a few KiB below, a line for each line of the step, the lines are there in
// time (2 KiB fell short when other cores kept the memory busy), while in the cache the requests
// cost next to nothing (4 KiB below cost a few percent there at times, 16 KiB below a quarter).
template <class Ops>
class TVectorScan {
public:
    using Vec = typename Ops::Vec;
    static constexpr std::size_t kLine = 64;
    // Lines a step of the walk: one test for all of them.
    static constexpr std::size_t kStep = 4;

    explicit TVectorScan(const TRecordPattern& pattern) : pattern_(pattern)
    {
        const std::size_t key = pattern.CompareOrder().front();
        keyOffset_ = pattern.Offset(key);
        keyLow_ = Ops::Splat(LowByte(pattern.Word(key)));
        keyHigh_ = Ops::Splat(HighByte(pattern.Word(key)));
        // Every field's word of the 64 positions of a line must lie below the line after next.
        lines_ = pattern.layout().length >= 2 && static_cast<std::size_t>(pattern.layout().length) < kLine;
    }

    // The highest matching position in [lo, top]: the positions above the lines scalar, then the
    // lines from the top down, then the positions below them scalar.
    std::optional<std::size_t> Find(const std::uint8_t* image, std::size_t lo, std::size_t top) const
    {
        const TLines lines = LinesOf(image, lo, top);
        if (lines.high <= top) {
            if (const auto q = FindLastMatchScalar(pattern_, image, lines.high, top))
                return q;
        }
        std::optional<std::size_t> found;
        const bool walked = EachLineDown(image, lines, [&](std::size_t at, std::uint64_t hits) {
            found = at + static_cast<std::size_t>(63 - __builtin_clzll(hits));
            return false;
        });
        if (!walked || lines.low <= lo)
            return found;
        return FindLastMatchScalar(pattern_, image, lo, lines.low - 1);
    }

    // How many positions in [lo, top] match.
    std::size_t Count(const std::uint8_t* image, std::size_t lo, std::size_t top) const
    {
        const TLines lines = LinesOf(image, lo, top);
        std::size_t count = lines.high <= top ? CountMatchesScalar(pattern_, image, lines.high, top) : 0;
        EachLineDown(image, lines, [&](std::size_t, std::uint64_t hits) {
            count += static_cast<std::size_t>(__builtin_popcountll(hits));
            return true;
        });
        if (lines.low > lo)
            count += CountMatchesScalar(pattern_, image, lo, lines.low - 1);
        return count;
    }

    // Appends base + q for every match q in [lo, top], highest first.
    void Collect(const std::uint8_t* image, std::size_t lo, std::size_t top, std::int64_t base,
                 std::vector<std::int64_t>& found) const
    {
        const TLines lines = LinesOf(image, lo, top);
        if (lines.high <= top)
            CollectMatchesScalar(pattern_, image, lines.high, top, base, found);
        EachLineDown(image, lines, [&](std::size_t at, std::uint64_t hits) {
            const std::int64_t from = base + static_cast<std::int64_t>(at);
            while (hits != 0) {
                const int bit = 63 - __builtin_clzll(hits);
                found.push_back(from + bit);
                hits &= ~(std::uint64_t{1} << bit);
            }
            return true;
        });
        if (lines.low > lo)
            CollectMatchesScalar(pattern_, image, lo, lines.low - 1, base, found);
    }

private:
    static std::uint8_t LowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
    static std::uint8_t HighByte(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }

    // The lines the walk goes over, as offsets into the image of their first bytes, and the
    // positions [low, high) whose key word lies in them. The top line is the highest whose 64
    // positions' records all lie inside the record at top (so that every load stays within it);
    // the bottom one the lowest whose positions are all at or above lo. low == high == lo when no
    // line fits.
    struct TLines {
        std::size_t low;
        std::size_t high;
        std::size_t topLine;
        std::size_t bottomLine;
    };

    TLines LinesOf(const std::uint8_t* image, std::size_t lo, std::size_t top) const
    {
        const auto start = reinterpret_cast<std::uintptr_t>(image);
        const std::uintptr_t mask = ~std::uintptr_t{kLine - 1};
        const std::uintptr_t bottom = (start + lo + keyOffset_ + kLine - 1) & mask;
        const std::uintptr_t highest = start + top + keyOffset_;
        if (!lines_ || highest < bottom + kLine - 1)
            return TLines{lo, lo, 0, 0};
        const std::uintptr_t topLine = (highest - (kLine - 1)) & mask;
        return TLines{bottom - keyOffset_ - start, topLine + kLine - keyOffset_ - start, topLine - start,
                      bottom - start};
    }

    // Calls onHits(at, matches) for every 64 positions [at, at + 64) of the lines that hold a
    // match, from the top down, while it returns true; false when onHits stopped the walk.
    template <class OnHits>
    bool EachLineDown(const std::uint8_t* image, const TLines& lines, OnHits onHits) const
    {
        if (lines.high == lines.low)
            return true;
        std::size_t line = lines.topLine;
        const std::size_t count = (lines.topLine - lines.bottomLine) / kLine + 1;
        // The lines above a whole number of steps alone, then kStep lines a step, so that one
        // test covers them all.
        for (std::size_t alone = count % kStep; alone > 0; --alone, line -= kLine) {
            if (!Offer(image, line, onHits))
                return false;
        }
        // kStep lines from the one at top down, one test for all of them; false when onHits
        // stopped the walk.
        const auto step = [&](std::size_t top) {
            const std::uint8_t* upper = image + top;
            auto marks = Ops::Mark(upper, keyLow_, keyHigh_);
            for (std::size_t k = 1; k < kStep; ++k)
                marks = Ops::Or(marks, Ops::Mark(upper - k * kLine, keyLow_, keyHigh_));
            // Rare where the key is rare: the walk runs on without a jump.
            if (Ops::Any(marks)) [[unlikely]] {
                for (std::size_t k = 0; k < kStep; ++k) {
                    if (!Offer(image, top - k * kLine, onHits))
                        return false;
                }
            }
            return true;
        };
        std::size_t steps = count / kStep;
        if constexpr (Ops::kAhead > 0) {
            // The steps that have lines of the walk kAhead below them ask for those first.
            static_assert(Ops::kAhead % (kStep * kLine) == 0, "whole steps ahead");
            constexpr std::size_t kAheadSteps = Ops::kAhead / (kStep * kLine);
            for (std::size_t asking = steps > kAheadSteps ? steps - kAheadSteps : 0; asking > 0;
                 --asking, --steps, line -= kStep * kLine) {
                for (std::size_t k = 0; k < kStep; ++k)
                    __builtin_prefetch(image + line - Ops::kAhead - k * kLine, 0, 3);
                if (!step(line))
                    return false;
            }
        }
        for (; steps > 0; --steps, line -= kStep * kLine) {
            if (!step(line))
                return false;
        }
        return true;
    }

    // The key's word at the line's bytes, narrowed by the other known fields; what is left, if
    // anything, goes to onHits.
    template <class OnHits>
    bool Offer(const std::uint8_t* image, std::size_t line, OnHits& onHits) const
    {
        const std::uint8_t* at = image + line;
        std::uint64_t hits = Ops::Eq(Ops::LoadLine(at), keyLow_) & Ops::Eq(Ops::LoadLine(at + 1), keyHigh_);
        if (hits == 0)
            return true;
        const std::size_t first = line - keyOffset_;
        hits = Narrow(image + first, hits);
        return hits == 0 || onHits(first, hits);
    }

    // Narrows the key's hits at positions [positions, positions + 64) by the other known fields:
    // what is left are full matches. Each field's 65 bytes lie within the records of the line.
    std::uint64_t Narrow(const std::uint8_t* positions, std::uint64_t hits) const
    {
        const std::vector<std::size_t>& order = pattern_.CompareOrder();
        for (std::size_t k = 1; hits != 0 && k < order.size(); ++k) {
            const std::size_t field = order[k];
            const std::uint8_t* at = positions + pattern_.Offset(field);
            hits &= Ops::Eq(Ops::LoadLine(at), Ops::Splat(LowByte(pattern_.Word(field)))) &
                    Ops::Eq(Ops::LoadLine(at + 1), Ops::Splat(HighByte(pattern_.Word(field))));
        }
        return hits;
    }

    const TRecordPattern& pattern_;
    bool lines_ = true;  // false for a record too long for the walk: all positions scalar
    std::size_t keyOffset_ = 0;
    Vec keyLow_, keyHigh_;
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
