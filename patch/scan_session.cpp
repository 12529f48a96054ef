// The sliced backward scan over the read-ahead's chunks.
#include "patch/scan_session.h"

#include <algorithm>
#include <stdexcept>

#include "patch/record_scan.h"
#include "savefile/run_failure.h"

namespace arcsaga {

TScanSession::TScanSession(TSliceReader& reader, std::int64_t size, const TRecordPattern& pattern,
                           TScanReading reading)
    : reader_(reader),
      size_(size),
      pattern_(pattern),
      progress_(size),
      // size - 3 is where the scan has always started. Positions whose record would reach past
      // the end are never compared, but they keep their place in the sequence of percentages the
      // user has always seen.
      position_(size - 3),
      pollEvery_(reading.pollEvery),
      ahead_(
          reading.read ? reading.read
                       : TBackwardReadAhead::TReadPiece(
                             [&reader](std::int64_t offset, void* buffer, std::size_t count) {
                                 reader.ReadWhole(offset, buffer, count);
                             }),
          size,
          [&] {
              // A record starting in a chunk lies wholly inside it.
              TBackwardReadAhead::TOptions options = reading.ahead;
              options.overlap =
                  static_cast<std::size_t>(std::max<std::int64_t>(pattern.layout().length - 1, 0));
              return options;
          }(),
          [&reader](std::int64_t from, std::int64_t to) { reader.ReadAhead(from, to); },
          // A read given in place of the reader's is the only one: nothing comes from the cache
          // behind its back.
          reading.read ? TBackwardReadAhead::TReadCached()
                       : TBackwardReadAhead::TReadCached(
                             [&reader](std::int64_t offset, void* buffer, std::size_t count) {
                                 return reader.ReadCached(offset, buffer, count);
                             }))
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

// Makes chunk_ the chunk holding the record at top, waiting for it as long as it takes; while it
// waits, between (when given) is called with the percentage shown once pollEvery_ has passed
// since the last call or the start of the slice, and false from it stops the wait, returning
// false. The waits of a slice's chunks add up: each waits only for what is left of pollEvery_.
bool TScanSession::ChunkHolding(std::int64_t top, const TBetweenSlices* between)
{
    using TClock = std::chrono::steady_clock;
    while (!chunk_ || top < chunk_->offset) {
        TClock::duration wait = pollEvery_;
        if (between != nullptr)
            wait = std::max(polled_ + pollEvery_ - TClock::now(), TClock::duration::zero());
        std::optional<TBackwardReadAhead::TChunk> next;
        try {
            next = ahead_.Next(wait);
        } catch (const EFileStreamError& error) {
            throw ERunFailure(TFailureKind::ReadFailed, error.what());
        }
        if (next) {
            chunk_ = next;
            continue;
        }
        if (ahead_.Finished())
            throw std::logic_error("scan: a position below the file's first chunk");
        if (between != nullptr) {
            if (!(*between)(Percent()))
                return false;
            polled_ = TClock::now();
        }
    }
    return true;
}

// Reads the records at positions [low, position_] chunk by chunk from the top down and calls
// onPiece(bytes, count, first, top) with the bytes from position `first` on, top the highest
// position of the piece whose record lies wholly inside the file; onPiece returns false to stop.
// A stop while waiting for bytes (between returned false) leaves position_ at the first position
// not looked at, and ScanSlice returns false.
template <class OnPiece>
bool TScanSession::ScanSlice(std::int64_t low, OnPiece onPiece, const TBetweenSlices* between)
{
    const std::int64_t length = pattern_.layout().length;
    polled_ = std::chrono::steady_clock::now();  // the caller polls between slices
    for (std::int64_t top = std::min(position_, size_ - length); top >= low;) {
        if (!ChunkHolding(top, between)) {
            position_ = top;
            return false;
        }
        const std::int64_t first = std::max(low, chunk_->offset);
        const auto count = static_cast<std::size_t>(top + length - first);
        if (!onPiece(chunk_->bytes + (first - chunk_->offset), count, first, top))
            return true;
        top = first - 1;
    }
    return true;
}

// Moves the scan on to next; at the end of the file, checks that the file still has the size the
// scan read: bytes read ahead before it was shortened are no longer the save's.
void TScanSession::Finish(std::int64_t next)
{
    position_ = next;
    if (!Done())
        return;
    try {
        const std::int64_t now = reader_.Size();
        if (now < size_)
            FailShortened(reader_.path(), now);
    } catch (const EFileStreamError& error) {
        throw ERunFailure(TFailureKind::ReadFailed, error.what());
    }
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
    Finish(found ? *found - 1 : low - 1);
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
        Finish(low - 1);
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
