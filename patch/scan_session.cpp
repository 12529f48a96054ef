// The sliced backward scan over the slice reader.
#include "patch/scan_session.h"

#include <algorithm>

#include "patch/record_scan.h"
#include "patch/run_failure.h"

namespace arcsaga {

namespace {

// A slice is read and scanned in chunks small enough to stay in the processor's cache between the
// read and the scan.
constexpr std::int64_t kChunk = std::int64_t{256} << 10;
// The system is asked to read ahead, below the scan, in pieces of this size, one piece ahead of
// the one being scanned: long reads for the disk, and an advice that never holds the scan for long.
constexpr std::int64_t kAheadPiece = std::int64_t{16} << 20;
constexpr std::int64_t kAheadWindow = 4 * kAheadPiece;

}  // namespace

TScanSession::TScanSession(TSliceReader& reader, std::int64_t size, const TRecordPattern& pattern)
    : reader_(reader),
      size_(size),
      pattern_(pattern),
      progress_(size),
      // size - 3 is where the scan has always started. Positions whose record would reach past
      // the end are never compared, but they keep their place in the sequence of percentages the
      // user has always seen.
      position_(size - 3),
      advisedFrom_(size)
{
}

std::optional<int> TScanSession::Percent() const
{
    if (Done() || !progress_.HasPercent())
        return std::nullopt;
    return progress_.PercentAt(position_);
}

int TScanSession::PercentAtMatch(std::int64_t q) const
{
    if (q >= size_ - 3 || !progress_.HasPercent())
        return 0;
    return progress_.PercentAt(q);
}

void TScanSession::AdviseAhead()
{
    while (advisedFrom_ > 0 && advisedFrom_ > position_ - kAheadWindow) {
        const std::int64_t from = std::max<std::int64_t>(advisedFrom_ - kAheadPiece, 0);
        reader_.ReadAhead(from, advisedFrom_);
        advisedFrom_ = from;
        if (advisedFrom_ < position_ - kAheadPiece)
            break;  // one piece per slice at most, so that the advice never holds the scan for long
    }
}

// Reads the records at positions [low, position_] chunk by chunk from the top down and calls
// onChunk(bytes, count, first) with the bytes from position `first` on; onChunk returns false to
// stop. Positions whose record would reach past the end of the file are never read.
template <class OnChunk>
void TScanSession::ScanSlice(std::int64_t low, OnChunk onChunk)
{
    const std::int64_t length = pattern_.layout().length;
    AdviseAhead();
    try {
        for (std::int64_t top = std::min(position_, size_ - length); top >= low;) {
            const std::int64_t first = std::max(low, top - kChunk + 1);
            const auto count = static_cast<std::size_t>(top + length - first);
            if (!onChunk(reader_.Slice(first, count), count, first, top))
                return;
            top = first - 1;
        }
    } catch (const EFileStreamError& error) {
        throw ERunFailure(TFailureKind::ReadFailed, error.what());
    }
}

std::optional<std::int64_t> TScanSession::Step()
{
    const std::int64_t low = progress_.SliceLow(position_);
    std::optional<std::int64_t> found;
    ScanSlice(low, [&](const std::uint8_t* bytes, std::size_t count, std::int64_t first, std::int64_t top) {
        const auto q = FindLastMatch(pattern_, bytes, count, 0, static_cast<std::size_t>(top - first));
        if (q)
            found = first + static_cast<std::int64_t>(*q);
        return !q;
    });
    position_ = found ? *found - 1 : low - 1;
    return found;
}

void TScanSession::CollectStep(std::vector<std::int64_t>& found)
{
    const std::int64_t low = progress_.SliceLow(position_);
    ScanSlice(low, [&](const std::uint8_t* bytes, std::size_t count, std::int64_t first, std::int64_t top) {
        CollectMatches(pattern_, bytes, count, 0, static_cast<std::size_t>(top - first), first, found);
        return true;
    });
    position_ = low - 1;
}

std::optional<std::int64_t> TScanSession::Next(const TBetweenSlices& between)
{
    while (!Done()) {
        const std::optional<std::int64_t> q = Step();
        if (q)
            return q;
        if (!between(Percent()))
            return std::nullopt;
    }
    return std::nullopt;
}

bool TScanSession::CollectAll(std::vector<std::int64_t>& found, const TBetweenSlices& between)
{
    while (!Done()) {
        CollectStep(found);
        if (!between(Percent()))
            return false;
    }
    return true;
}

std::vector<std::uint8_t> ReadRecord(const TSliceReader& reader, const TRecordLayout& layout, std::int64_t q)
{
    std::vector<std::uint8_t> record(static_cast<std::size_t>(layout.length));
    try {
        if (reader.ReadAt(q, record.data(), record.size()) == record.size())
            return record;
    } catch (const EFileStreamError& error) {
        throw ERunFailure(TFailureKind::ReadFailed, error.what());
    }
    throw ERunFailure(TFailureKind::ReadFailed, "cannot read \"" + reader.path() + "\": the record at " +
                                                    std::to_string(q) +
                                                    " lies past its end now; it was shortened");
}

}  // namespace arcsaga
