// Reading another save at the candidates' positions in one pass, and comparing the records.
#include "patch/save_comparison.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <utility>

#include "savefile/file_paths.h"
#include "savefile/file_stream.h"

namespace arcsaga {

namespace {

// Neighbouring records are read together while the bytes between them cost less than another
// read would (a few pages), up to a read of kMaxRead.
constexpr std::int64_t kMergeGap = 16 * 1024;
constexpr std::int64_t kMaxRead = 4 * 1024 * 1024;
// Dense records: the file is read through in pieces small enough to stay in the processor's
// second-level cache while their records are compared; progress is told every few MiB.
constexpr std::size_t kPiece = 256 * 1024;
constexpr std::size_t kPage = 4096;
constexpr std::int64_t kProgressEvery = 4 * 1024 * 1024;
// How many candidates ahead the list's records are asked into the processor's cache.
constexpr std::size_t kPrefetchAhead = 128;
// Sparse records: the system is asked for the pages of up to this many reads ahead, by this
// many threads, so that the disk has all of them to fetch at once instead of one after the other.
constexpr std::size_t kAskAheadReads = 8192;
constexpr std::size_t kAskers = 4;

// Records closer on average than a merge gap: the file is read through.
bool Dense(std::size_t count, std::int64_t size)
{
    return static_cast<std::int64_t>(count) * kMergeGap >= size;
}

// Records are a few words long: compared and copied a word at a time, inline, rather than by a
// call per record (a million of them is a figure the comparison is measured by).
inline std::uint64_t Word(const std::uint8_t* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether two records of one length are the same, as a loop over a million of them asks: records
// of 8 to 24 bytes (all the layouts') as three words, overlapping where the record is shorter,
// without a loop or a branch.
struct TThreeWords {
    explicit TThreeWords(std::size_t length) : middle(std::min<std::size_t>(8, length - 8)), tail(length - 8)
    {
    }
    static bool Fits(std::size_t length) { return length >= 8 && length <= 24; }
    bool operator()(const std::uint8_t* a, const std::uint8_t* b) const
    {
        return ((Word(a) ^ Word(b)) | (Word(a + middle) ^ Word(b + middle)) |
                (Word(a + tail) ^ Word(b + tail))) == 0;
    }
    std::size_t middle;
    std::size_t tail;
};

inline bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    if (TThreeWords::Fits(count))
        return TThreeWords(count)(a, b);
    if (count < 8)
        return std::equal(a, a + count, b);
    std::uint64_t differing = Word(a + count - 8) ^ Word(b + count - 8);
    for (std::size_t at = 0; at + 8 <= count; at += 8) differing |= Word(a + at) ^ Word(b + at);
    return differing == 0;
}

// Any length, and a list that may have no record of it (b nullptr: differs).
struct TAnyLength {
    bool operator()(const std::uint8_t* a, const std::uint8_t* b) const
    {
        return b != nullptr && SameBytes(a, b, length);
    }
    std::size_t length;
};

void CopyBytes(const std::uint8_t* from, std::size_t count, std::uint8_t* into)
{
    if (count < 8) {
        std::copy_n(from, count, into);
        return;
    }
    for (std::size_t at = 0; at + 8 <= count; at += 8) std::memcpy(into + at, from + at, 8);
    std::memcpy(into + count - 8, from + count - 8, 8);
}

// Where a walk over the records of one piece stopped: entries j - 1 down are still to be
// compared, last the position compared last; differs: entry j - 1's record differs from the
// list's (and is not yet taken).
struct TWalk {
    std::size_t j;
    std::int64_t last;
    bool differs;
};

// Compares the records of entries j - 1, j - 2, ... of the walk with the list's while their
// positions go up from the last one and reach no further than limit, up to the first that
// differs. The buffer (origin + position) holds every byte from the walk's first position to
// limit's record's end, so a position that goes down stops the walk (the caller tells it from
// one past the piece). A loop of its own, out of line, so that its values stay in the
// processor's registers.
template <class Position, class Entry, class ListBytes, class Ahead, class Same>
[[gnu::noinline]] TWalk WalkPiece(TWalk walk, Position position, Entry entry, ListBytes listBytes,
                                  Ahead ahead, Same same, const std::uint8_t* origin, std::int64_t limit)
{
    std::size_t j = walk.j;
    std::int64_t last = walk.last;
    for (; j > 0; --j) {
        const std::int64_t at = position(j - 1);
        if (at < last || at > limit)
            break;
        last = at;
        ahead(j - 1);
        if (!same(origin + at, listBytes(entry(j - 1))))
            return {j, last, true};
    }
    return {j, last, false};
}

}  // namespace

TSaveComparison::TSaveComparison(const TCandidateList& candidates, std::size_t recordLength,
                                 const std::string& otherPath, const TProgress& progress,
                                 const std::vector<std::size_t>* subset)
    : candidates_(candidates), path_(otherPath), length_(recordLength)
{
    TakeListSpans();
    if (subset != nullptr)
        subset_ = *subset;
    const std::size_t count = subset != nullptr ? subset_.size() : candidates.Count();
    records_.resize(count * length_);
    states_.assign(count, kSame);
    Read(candidates, progress);
    if (!stopped_)
        SortDiffering();
}

TSaveComparison::TSaveComparison(const TCandidateList& candidates, std::size_t recordLength,
                                 const std::string& otherPath, std::vector<std::uint8_t> records)
    : candidates_(candidates), path_(otherPath), length_(recordLength)
{
    TakeListSpans();
    if (records.size() != candidates.Count() * length_)
        throw std::invalid_argument("save comparison: one record a candidate is needed");
    records_.resize(records.size());
    states_.assign(candidates.Count(), kSame);
    for (std::size_t k = 0; k < Count(); ++k) Take(candidates, k, records.data() + k * length_);
}

void TSaveComparison::TakeListSpans()
{
    const std::size_t count = candidates_.Count();
    if (const std::span<const std::int64_t> positions = candidates_.Positions(); positions.size() == count)
        listedPositions_ = positions;
    if (const std::span<const std::uint8_t> records = candidates_.Records();
        records.size() == count * length_)
        listedRecords_ = records;
}

void TSaveComparison::SortDiffering()
{
    if (std::is_sorted(differing_.begin(), differing_.end()))
        return;
    if (std::is_sorted(differing_.rbegin(), differing_.rend()))
        std::reverse(differing_.begin(), differing_.end());
    else
        std::sort(differing_.begin(), differing_.end());
}

std::size_t TSaveComparison::EntryOf(std::size_t candidate) const
{
    if (subset_.empty())
        return candidate < Count() ? candidate : npos;
    const auto at = std::lower_bound(subset_.begin(), subset_.end(), candidate);
    return at != subset_.end() && *at == candidate ? static_cast<std::size_t>(at - subset_.begin()) : npos;
}

std::span<const std::uint8_t> TSaveComparison::RecordAt(std::size_t k) const
{
    if (!Present(k))
        return {};
    if (!Differs(k))
        return ListRecord(candidates_, CandidateOf(k));
    return {records_.data() + k * length_, length_};
}

void TSaveComparison::KeepDiffering(std::size_t k, const std::uint8_t* bytes)
{
    states_[k] = kDiffers;
    differing_.push_back(k);
    CopyBytes(bytes, length_, records_.data() + k * length_);
}

void TSaveComparison::Take(const TCandidateList& candidates, std::size_t k, const std::uint8_t* bytes)
{
    const std::span<const std::uint8_t> current = ListRecord(candidates, CandidateOf(k));
    if (current.size() != length_ || !SameBytes(bytes, current.data(), length_))
        KeepDiffering(k, bytes);
}

void TSaveComparison::Missing(std::size_t k)
{
    states_[k] = kMissing;
    differing_.push_back(k);
}

template <class Position, class Entry, class ListBytes, class Ahead, class Same>
bool TSaveComparison::ReadThrough(const TReadOnlyFile& file, std::int64_t size, std::size_t count,
                                  Position position, Entry entry, ListBytes listBytes, Ahead ahead, Same same,
                                  const TProgress& progress)
{
    // One buffer, aligned and reused: the records of each piece are compared as soon as it is
    // read, while it is still in the processor's cache. A record that starts near a piece's end
    // has its first bytes moved to just before the buffer, so that the next piece follows them.
    const std::size_t length = length_;
    const auto wide = static_cast<std::int64_t>(length);
    const auto page = static_cast<std::int64_t>(kPage);
    const std::size_t carried = (length + kPage - 1) / kPage * kPage;
    const auto storage = std::make_unique_for_overwrite<std::uint8_t[]>(carried + kPiece + kPage);
    std::uint8_t* const piece =
        storage.get() + carried + (kPage - reinterpret_cast<std::uintptr_t>(storage.get()) % kPage) % kPage;
    std::int64_t base = 0;  // piece[0] is the file's byte base, piece[to - base] the first past it
    std::int64_t to = 0;
    std::int64_t progressAt = 0;
    std::int64_t last = std::numeric_limits<std::int64_t>::min();
    for (std::size_t j = count; j > 0;) {
        const std::int64_t at = position(j - 1);
        if (at < last)
            return false;
        if (at < 0) {
            last = at;
            Missing(entry(--j));
            continue;
        }
        if (at + wide > size) {
            // this record and every one after it lie past the end, if they are in order
            for (std::size_t i = j; i > 0; --i) {
                if (position(i - 1) < std::exchange(last, position(i - 1)))
                    return false;
            }
            for (; j > 0; --j) Missing(entry(j - 1));
            break;
        }
        if (at + wide > to) {
            std::int64_t from = std::max(to, at / page * page);
            if (at < to) {
                std::memmove(piece - (to - at), piece + (at - base), static_cast<std::size_t>(to - at));
                from = to;
            }
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kPiece, size - from));
            const std::size_t got = file.ReadAt(from, piece, want);
            if (got < want)
                FailShortened(file.path(), from + static_cast<std::int64_t>(got));
            base = from;
            to = from + static_cast<std::int64_t>(want);
            if (progress && to >= progressAt) {
                progressAt = to + kProgressEvery;
                if (!progress(static_cast<int>(to * 100 / size))) {
                    stopped_ = true;
                    return true;
                }
            }
        }
        // Every entry from here whose record the buffer holds (at least this one).
        const std::uint8_t* const origin = piece - base;
        TWalk walk{j, last, false};
        for (;;) {
            walk = WalkPiece(walk, position, entry, listBytes, ahead, same, origin, to - wide);
            if (!walk.differs)
                break;
            --walk.j;
            KeepDiffering(entry(walk.j), origin + position(walk.j));
            walk.differs = false;
        }
        j = walk.j;
        last = walk.last;
    }
    return true;
}

void TSaveComparison::Read(const TCandidateList& candidates, const TProgress& progress)
{
    // A FIFO or a device would block the open or never end; a folder cannot be read.
    if (KindOfPath(path_) != TPathKind::Regular)
        throw EFileStreamError("cannot read \"" + path_ + "\": not a regular file");
    const TReadOnlyFile file(path_);
    const std::int64_t size = file.Size();
    const std::size_t count = Count();
    if (count == 0)
        return;
    // Told never less than before, should the reading start again in another order.
    int told = 0;
    const TProgress onwards = !progress ? TProgress{} : TProgress([&](int percent) {
        told = std::max(told, percent);
        return progress(told);
    });

    // The run's own list, dense: read through at once, its order checked on the way (the list's
    // spans are read once, not once more to check them first). Should it not be from the end down
    // after all, nothing of that reading is kept.
    if (Dense(count, size) && subset_.empty() && !listedPositions_.empty() && !listedRecords_.empty()) {
        file.ReadInFileOrder();
        const std::int64_t* const positions = listedPositions_.data();
        const std::uint8_t* const records = listedRecords_.data();
        const std::size_t length = length_;
        const auto readThrough = [&](auto same) {
            return ReadThrough(
                file, size, count, [positions](std::size_t j) { return positions[j]; },
                [](std::size_t j) { return j; },
                [records, length](std::size_t k) { return records + k * length; },
                [positions, records, length](std::size_t j) {
                    // The list is read downwards, which the processor foresees less well than
                    // upwards. (A hint never faults: one before the list's start is only wasted.)
                    const auto below = [](const void* at, std::size_t bytes) {
                        return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(at) - bytes);
                    };
                    __builtin_prefetch(below(positions + j, kPrefetchAhead * sizeof *positions));
                    __builtin_prefetch(below(records + j * length, kPrefetchAhead * length));
                },
                same, onwards);
        };
        const bool inOrder =
            TThreeWords::Fits(length) ? readThrough(TThreeWords(length)) : readThrough(TAnyLength{length});
        if (inOrder)
            return;
        states_.assign(count, kSame);
        differing_.clear();
    }

    // From the end of the file down, as the run lists its candidates: when they are in that
    // order already (the run's own) it stays implicit, the positions asked of the list as they
    // are needed (a copy of a million of them costs more than the asking); any other order is
    // sorted.
    bool fromTheEnd = true;
    for (std::size_t k = 1; k < count && fromTheEnd; ++k)
        fromTheEnd = ListPosition(candidates, CandidateOf(k)) <= ListPosition(candidates, CandidateOf(k - 1));
    std::vector<std::int64_t> positions;
    std::vector<std::size_t> order;
    if (!fromTheEnd) {
        positions.resize(count);
        for (std::size_t k = 0; k < count; ++k) positions[k] = ListPosition(candidates, CandidateOf(k));
        order.resize(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return positions[a] > positions[b]; });
    }
    ReadInFileOrder(candidates, file, size, TFromTheEnd{*this, candidates, count, positions, order}, onwards);
}

void TSaveComparison::ReadInFileOrder(const TCandidateList& candidates, const TReadOnlyFile& file,
                                      std::int64_t size, const TFromTheEnd& entries,
                                      const TProgress& progress)
{
    // Dense (records closer on average than a merge gap): the file is read through, the system
    // reading ahead as for any forward read. Sparse: each read takes the system microseconds to
    // ask the disk for, so a few threads ask for the pages of the reads ahead at once, never
    // more than kAskAheadReads ahead, and the disk has many to fetch.
    if (Dense(entries.Count(), size)) {
        file.ReadInFileOrder();
        ReadThrough(
            file, size, entries.Count(), [&](std::size_t j) { return entries.PositionOf(j); },
            [&](std::size_t j) { return entries.EntryAt(j); },
            [&](std::size_t k) {
                const std::span<const std::uint8_t> record = ListRecord(candidates, CandidateOf(k));
                return record.size() == length_ ? record.data() : nullptr;
            },
            [](std::size_t) {}, TAnyLength{length_}, progress);
        return;
    }

    // The reads in file order: entries [first, last) of the order from the end, going down,
    // bytes [from, to) of the file; neighbouring records read together, up to kMaxRead.
    const auto length = static_cast<std::int64_t>(length_);
    struct TRead {
        std::size_t first = 0, last = 0;
        std::int64_t from = 0, to = 0;
    };
    std::vector<TRead> reads;
    for (std::size_t j = entries.Count(); j > 0; --j) {
        const std::int64_t at = entries.PositionOf(j - 1);
        if (at < 0) {
            Missing(entries.EntryAt(j - 1));
            continue;
        }
        if (at + length > size) {
            // this record and every one after it lie past the end
            for (; j > 0; --j) Missing(entries.EntryAt(j - 1));
            break;
        }
        if (!reads.empty() && at - reads.back().to <= kMergeGap &&
            at + length - reads.back().from <= kMaxRead) {
            reads.back().first = j - 1;
            reads.back().to = std::max(reads.back().to, at + length);
        } else {
            reads.push_back(TRead{j - 1, j, at, at + length});
        }
    }

    std::atomic<std::size_t> readTo{0};
    std::atomic<bool> done{false};
    const auto ask = [&](std::size_t first) {
        for (std::size_t r = first; r < reads.size() && !done; r += kAskers) {
            for (std::size_t at = readTo.load(); r >= at + kAskAheadReads && !done; at = readTo.load())
                readTo.wait(at);
            file.ReadAhead(reads[r].from, reads[r].to);
        }
    };
    std::vector<std::jthread> askers;
    const auto finish = [&] {
        done = true;
        readTo.store(reads.size());
        readTo.notify_all();
        askers.clear();
    };
    for (std::size_t t = 0; t < kAskers && t < reads.size(); ++t) askers.emplace_back(ask, t);

    std::vector<std::uint8_t> buffer;
    try {
        for (std::size_t r = 0; r < reads.size(); ++r) {
            const TRead& read = reads[r];
            buffer.resize(static_cast<std::size_t>(read.to - read.from));
            const std::size_t got = file.ReadAt(read.from, buffer.data(), buffer.size());
            if (got < buffer.size())
                FailShortened(file.path(), read.from + static_cast<std::int64_t>(got));
            for (std::size_t j = read.first; j < read.last; ++j) {
                const auto offset = static_cast<std::size_t>(entries.PositionOf(j) - read.from);
                Take(candidates, entries.EntryAt(j), buffer.data() + offset);
            }
            readTo.store(r + 1);
            readTo.notify_all();
            if (progress && !progress(static_cast<int>(read.to * 100 / std::max<std::int64_t>(size, 1)))) {
                stopped_ = true;
                break;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

}  // namespace arcsaga
