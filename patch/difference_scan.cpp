// The two saves compared piece by piece; records checked only around the bytes that differ.
#include "patch/difference_scan.h"

#include <algorithm>
#include <cstring>

#include "patch/field_condition.h"
#include "patch/record_match.h"
#include "savefile/run_failure.h"

namespace arcsaga {

namespace {

constexpr std::int64_t kPiece = 4 * 1024 * 1024;

// Whether some field's word differs between the two records.
bool SomeFieldDiffers(const TRecordLayout& layout, const std::uint8_t* a, const std::uint8_t* b)
{
    return std::any_of(layout.fields.begin(), layout.fields.end(), [&](const TFieldRule& rule) {
        const auto offset = static_cast<std::size_t>(rule.offset);
        return ReadWord(a, offset) != ReadWord(b, offset);
    });
}

}  // namespace

bool FindDifferencePlaces(const TRecordLayout& layout, const TSliceReader& first, std::int64_t firstSize,
                          const TReadOnlyFile& other, TDifferencePlaces& places,
                          const TDifferenceProgress& progress)
{
    const auto length = static_cast<std::int64_t>(layout.length);
    const std::int64_t common = std::min(firstSize, other.Size());
    std::vector<std::int64_t> found;
    std::vector<std::uint8_t> a(static_cast<std::size_t>(kPiece + 2 * length));
    std::vector<std::uint8_t> b(a.size());
    std::int64_t next = 0;  // the lowest place not looked at yet
    for (std::int64_t start = 0; start < common; start += kPiece) {
        // The piece's bytes, with the record's length before and after it: a record around a
        // byte that differs may reach into either neighbour.
        const std::int64_t from = std::max<std::int64_t>(start - length, 0);
        const std::int64_t to = std::min(start + kPiece + length, common);
        const auto count = static_cast<std::size_t>(to - from);
        if (first.ReadAt(from, a.data(), count) < count)
            throw ERunFailure(TFailureKind::ReadFailed,
                              "cannot read \"" + first.path() + "\": it was shortened while it was read");
        const std::size_t gotOther = other.ReadAt(from, b.data(), count);
        const std::int64_t end = std::min(start + kPiece, from + static_cast<std::int64_t>(gotOther));
        for (std::int64_t d = start; d < end;) {
            // Equal stretches pass at memcmp's speed, 64 bytes at a time.
            const auto at = static_cast<std::size_t>(d - from);
            const std::size_t block = static_cast<std::size_t>(std::min<std::int64_t>(64, end - d));
            if (std::memcmp(a.data() + at, b.data() + at, block) == 0) {
                d += static_cast<std::int64_t>(block);
                continue;
            }
            for (std::size_t k = 0; k < block; ++k, ++d) {
                if (a[at + k] == b[at + k])
                    continue;
                // Every place whose record covers the byte d.
                for (std::int64_t p = std::max(next, d - length + 1); p <= d && p + length <= common; ++p) {
                    if (p + length > from + static_cast<std::int64_t>(gotOther))
                        break;
                    const std::uint8_t* ra = a.data() + (p - from);
                    const std::uint8_t* rb = b.data() + (p - from);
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
        if (progress && !progress(static_cast<int>(std::min(start + kPiece, common) * 100 / common)))
            return false;
    }
    // Nearest the end first, as every run lists its candidates.
    const auto n = found.size();
    places.positions.assign(found.rbegin(), found.rend());
    const auto reverse = [&](std::vector<std::uint8_t>& records) {
        for (std::size_t i = 0; i < n / 2; ++i)
            std::swap_ranges(records.begin() + static_cast<std::ptrdiff_t>(i * layout.length),
                             records.begin() + static_cast<std::ptrdiff_t>((i + 1) * layout.length),
                             records.begin() + static_cast<std::ptrdiff_t>((n - 1 - i) * layout.length));
    };
    reverse(places.records);
    reverse(places.otherRecords);
    return true;
}

}  // namespace arcsaga
