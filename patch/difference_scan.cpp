// The two saves read side by side, compared chunk by chunk from the end down; records checked
// only around the bytes that differ. What the system's cache holds is read on the caller's
// thread; from the first chunk it lacks, each save is read ahead on a thread of its own.
#include "patch/difference_scan.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "patch/field_condition.h"
#include "patch/record_match.h"
#include "savefile/read_ahead.h"
#include "savefile/run_failure.h"

namespace arcsaga {

namespace {

// How long a wait for the next chunks lasts before progress is asked again, so that a stop is
// answered within it whatever the disk.
constexpr std::chrono::milliseconds kWait{20};

// Whether some field's word differs between the two records.
bool SomeFieldDiffers(const TRecordLayout& layout, const std::uint8_t* a, const std::uint8_t* b)
{
    return std::any_of(layout.fields.begin(), layout.fields.end(), [&](const TFieldRule& rule) {
        const auto offset = static_cast<std::size_t>(rule.offset);
        return ReadWord(a, offset) != ReadWord(b, offset);
    });
}

// The places starting in [from, below) of a chunk of both saves starting at `from` (holding the
// records of those places whole), ascending; each with both records.
void PlacesInChunk(const TRecordLayout& layout, const TBackwardReadAhead::TChunk& a, const std::uint8_t* b,
                   std::int64_t below, std::vector<std::int64_t>& found, TDifferencePlaces& places)
{
    const auto length = static_cast<std::int64_t>(layout.length);
    const std::int64_t end = a.offset + static_cast<std::int64_t>(a.count);  // the bytes held
    const std::int64_t lastPlace = std::min(below, end - length + 1);        // places below it
    std::int64_t next = a.offset;                                            // the lowest not looked at
    for (std::int64_t d = a.offset; d < end && next < lastPlace;) {
        // Equal stretches pass at memcmp's speed, 64 bytes at a time.
        const auto at = static_cast<std::size_t>(d - a.offset);
        const auto block = static_cast<std::size_t>(std::min<std::int64_t>(64, end - d));
        if (std::memcmp(a.bytes + at, b + at, block) == 0) {
            d += static_cast<std::int64_t>(block);
            continue;
        }
        for (std::size_t k = 0; k < block; ++k, ++d) {
            if (a.bytes[at + k] == b[at + k])
                continue;
            // Every place whose record covers the byte d.
            for (std::int64_t p = std::max(next, d - length + 1); p <= d && p < lastPlace; ++p) {
                const std::uint8_t* ra = a.bytes + (p - a.offset);
                const std::uint8_t* rb = b + (p - a.offset);
                if (FieldsInRange(layout, ra) && FieldsInRange(layout, rb) &&
                    SomeFieldDiffers(layout, ra, rb)) {
                    found.push_back(p);
                    places.records.insert(places.records.end(), ra, ra + length);
                    places.otherRecords.insert(places.otherRecords.end(), rb, rb + length);
                }
            }
            next = std::max(next, d + 1);
        }
    }
}

// The last `count` places found (and their records), turned round: nearest the end first.
void TurnRound(std::size_t length, std::size_t count, TDifferencePlaces& places)
{
    std::reverse(places.positions.end() - static_cast<std::ptrdiff_t>(count), places.positions.end());
    const auto turn = [&](std::vector<std::uint8_t>& records) {
        std::uint8_t* first = records.data() + records.size() - count * length;
        for (std::size_t i = 0; i < count / 2; ++i)
            std::swap_ranges(first + i * length, first + (i + 1) * length, first + (count - 1 - i) * length);
    };
    turn(places.records);
    turn(places.otherRecords);
}

}  // namespace

bool FindDifferencePlaces(const TRecordLayout& layout, const TSliceReader& first, std::int64_t firstSize,
                          const TReadOnlyFile& other, TDifferencePlaces& places,
                          const TDifferenceProgress& progress)
{
    const auto length = static_cast<std::size_t>(layout.length);
    const std::int64_t common = std::min(firstSize, other.Size());
    // Both saves in the same chunks, so that each pair holds the same bytes of the two; a
    // record starting in a chunk lies wholly inside it.
    TBackwardReadAhead::TOptions options;
    options.overlap = length - 1;
    TBackwardReadAhead aheadA(
        [&first](std::int64_t offset, void* buffer, std::size_t count) {
            if (first.ReadAt(offset, buffer, count) < count)
                throw ERunFailure(TFailureKind::ReadFailed,
                                  "cannot read \"" + first.path() + "\": it was shortened while it was read");
        },
        common, options, [&first](std::int64_t from, std::int64_t to) { first.ReadAhead(from, to); },
        [&first](std::int64_t offset, void* buffer, std::size_t count) {
            return first.ReadCached(offset, buffer, count);
        });
    TBackwardReadAhead aheadB(
        [&other](std::int64_t offset, void* buffer, std::size_t count) {
            const std::size_t got = other.ReadAt(offset, buffer, count);
            if (got < count)
                FailShortened(other.path(), offset + static_cast<std::int64_t>(got));
        },
        common, options, [&other](std::int64_t from, std::int64_t to) { other.ReadAhead(from, to); },
        [&other](std::int64_t offset, void* buffer, std::size_t count) {
            return other.ReadCached(offset, buffer, count);
        });

    std::vector<std::int64_t>& found = places.positions;
    std::int64_t below = common;  // the places from here up are looked at
    int percent = 0;
    std::optional<TBackwardReadAhead::TChunk> a, b;
    while (!aheadA.Finished() || !aheadB.Finished()) {
        if (!a)
            a = aheadA.Next(kWait);
        if (a && !b)
            b = aheadB.Next(kWait);
        if (a && b) {
            const std::size_t before = found.size();
            PlacesInChunk(layout, *a, b->bytes, below, found, places);
            TurnRound(length, found.size() - before, places);
            below = a->offset;
            percent = static_cast<int>((common - below) * 100 / common);
            a.reset();
            b.reset();
        }
        if (progress && !progress(percent))
            return false;
    }
    return true;
}

}  // namespace arcsaga
