// The sliced backward scan over the slice reader.
#include "patch/scan_session.h"

#include <algorithm>
#include <chrono>

#include "patch/record_scan.h"
#include "patch/run_failure.h"

namespace arcsaga {

namespace {

// The system is asked to read ahead, below the scan, in pieces of this size, up to a window of
// four pieces: long reads for the disk, each piece read forwards although the scan goes backwards,
// and at most one piece asked for per slice, so that the advice never holds the scan for long.
constexpr std::int64_t kAheadPiece = std::int64_t{32} << 20;
constexpr std::int64_t kAheadWindow = 4 * kAheadPiece;
// A slice is read in pieces, one pread each, from the top down. A piece starts as large as a slice
// (one long read suits a disk best, and the bytes stay in the processor's last-level cache for
// the scan); when a read takes long (a slow or busy disk, a network share) the pieces shrink, and
// grow again once reads are quick, so that the cancel poll between pieces still comes often.
constexpr std::int64_t kSmallestPiece = std::int64_t{256} << 10;
constexpr auto kSlowRead = std::chrono::milliseconds(20);
constexpr auto kQuickRead = std::chrono::milliseconds(5);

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
      advisedFrom_(size),
      piece_(TScanProgress::kMaxSlice)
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

// Reads the records at positions [low, position_] piece by piece from the top down and calls
// onPiece(bytes, count, first, top) with the bytes from position `first` on, top the highest
// position of the piece whose record lies wholly inside the file; onPiece returns false to stop.
// Between pieces, between (when given) is called with the percentage shown; false stops the scan
// there, and ScanSlice returns false.
template <class OnPiece>
bool TScanSession::ScanSlice(std::int64_t low, OnPiece onPiece, const TBetweenSlices* between)
{
    const std::int64_t length = pattern_.layout().length;
    AdviseAhead();
    for (std::int64_t top = std::min(position_, size_ - length); top >= low;) {
        if (top < std::min(position_, size_ - length) && between != nullptr && !(*between)(Percent())) {
            position_ = top;
            return false;
        }
        const std::int64_t first = std::max(low, top - piece_ + 1);
        const auto count = static_cast<std::size_t>(top + length - first);
        const auto start = std::chrono::steady_clock::now();
        const std::uint8_t* bytes = nullptr;
        try {
            bytes = reader_.Slice(first, count);
        } catch (const EFileStreamError& error) {
            throw ERunFailure(TFailureKind::ReadFailed, error.what());
        }
        const auto took = std::chrono::steady_clock::now() - start;
        if (took > kSlowRead)
            piece_ = std::max(piece_ / 2, kSmallestPiece);
        else if (took < kQuickRead)
            piece_ = std::min(piece_ * 2, TScanProgress::kMaxSlice);
        if (!onPiece(bytes, count, first, top))
            return true;
        top = first - 1;
    }
    return true;
}

std::optional<std::int64_t> TScanSession::Step()
{
    const std::int64_t low = progress_.SliceLow(position_);
    std::optional<std::int64_t> found;
    ScanSlice(
        low,
        [&](const std::uint8_t* bytes, std::size_t count, std::int64_t first, std::int64_t top) {
            const auto q = FindLastMatch(pattern_, bytes, count, 0, static_cast<std::size_t>(top - first));
            if (q)
                found = first + static_cast<std::int64_t>(*q);
            return !q;
        },
        nullptr);
    position_ = found ? *found - 1 : low - 1;
    return found;
}

bool TScanSession::CollectStep(std::vector<std::int64_t>& found, const TBetweenSlices* between,
                               std::vector<std::uint8_t>* records)
{
    const std::int64_t low = progress_.SliceLow(position_);
    const auto length = static_cast<std::size_t>(pattern_.layout().length);
    const bool whole = ScanSlice(
        low,
        [&](const std::uint8_t* bytes, std::size_t count, std::int64_t first, std::int64_t top) {
            const std::size_t before = found.size();
            CollectMatches(pattern_, bytes, count, 0, static_cast<std::size_t>(top - first), first, found);
            // Each match's record lies wholly in the piece: kept now, it is never read again.
            if (records != nullptr) {
                for (std::size_t k = before; k < found.size(); ++k) {
                    const std::uint8_t* at = bytes + (found[k] - first);
                    records->insert(records->end(), at, at + length);
                }
            }
            return true;
        },
        between);
    if (whole)
        position_ = low - 1;
    return whole;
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

bool TScanSession::CollectAll(std::vector<std::int64_t>& found, const TBetweenSlices& between,
                              std::vector<std::uint8_t>* records)
{
    while (!Done()) {
        if (!CollectStep(found, &between, records) || !between(Percent()))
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
