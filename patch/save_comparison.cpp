// Reading another save at the candidates' positions in one pass, and comparing the records.
#include "patch/save_comparison.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "savefile/file_paths.h"
#include "savefile/file_stream.h"
#include "savefile/slice_reader.h"

namespace arcsaga {

namespace {

// Neighbouring records are read together while the bytes between them cost less than another
// read would (a few pages), up to a read of kMaxRead.
constexpr std::int64_t kMergeGap = 16 * 1024;
constexpr std::int64_t kMaxRead = 4 * 1024 * 1024;
// Sparse records: the system is asked for the pages of the reads ahead, up to this much of the
// file or this many reads, so that the disk has all of them to fetch at once instead of one
// after the other.
constexpr std::int64_t kAskAhead = 256 * 1024 * 1024;
constexpr std::size_t kAskAheadReads = 8192;

}  // namespace

TSaveComparison::TSaveComparison(const TCandidateList& candidates, std::size_t recordLength,
                                 const std::string& otherPath, const TProgress& progress,
                                 const std::vector<std::size_t>* subset)
    : path_(otherPath), length_(recordLength)
{
    if (subset != nullptr)
        subset_ = *subset;
    const std::size_t count = subset != nullptr ? subset_.size() : candidates.Count();
    records_.resize(count * length_);
    present_.assign(count, 0);
    differs_.assign(count, 0);
    Read(candidates, progress);
    if (!stopped_)
        Compare(candidates);
}

TSaveComparison::TSaveComparison(const TCandidateList& candidates, std::size_t recordLength,
                                 const std::string& otherPath, std::vector<std::uint8_t> records)
    : path_(otherPath), length_(recordLength), records_(std::move(records))
{
    if (records_.size() != candidates.Count() * length_)
        throw std::invalid_argument("save comparison: one record a candidate is needed");
    present_.assign(candidates.Count(), 1);
    differs_.assign(candidates.Count(), 0);
    Compare(candidates);
}

void TSaveComparison::Compare(const TCandidateList& candidates)
{
    std::vector<std::uint8_t> listed;
    for (std::size_t k = 0; k < Count(); ++k) {
        const std::size_t candidate = CandidateOf(k);
        const std::uint8_t* current = candidates.KeptRecord(candidate);
        if (current == nullptr) {
            listed = candidates.RecordAt(candidate);
            current = listed.data();
        }
        const std::span<const std::uint8_t> other = RecordAt(k);
        if (!Present(k) || !std::equal(current, current + length_, other.begin(), other.end())) {
            differs_[k] = 1;
            differing_.push_back(k);
        }
    }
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
    return {records_.data() + k * length_, length_};
}

void TSaveComparison::Read(const TCandidateList& candidates, const TProgress& progress)
{
    // A FIFO or a device would block the open or never end; a folder cannot be read.
    if (KindOfPath(path_) != TPathKind::Regular)
        throw EFileStreamError("cannot read \"" + path_ + "\": not a regular file");
    const TReadOnlyFile file(path_);
    const std::int64_t size = file.Size();
    const auto length = static_cast<std::int64_t>(length_);
    const std::size_t count = Count();
    if (count == 0)
        return;

    // File order. The run lists its candidates nearest the end first, so that is the list
    // reversed, kept implicit; any other order is sorted.
    const auto positionOf = [&](std::size_t k) { return candidates.PositionAt(CandidateOf(k)); };
    std::vector<std::size_t> order;
    bool descending = true;
    for (std::size_t k = 1; k < count && descending; ++k) descending = positionOf(k) <= positionOf(k - 1);
    if (!descending) {
        order.resize(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return positionOf(a) < positionOf(b); });
    }
    const auto entryAt = [&](std::size_t j) { return order.empty() ? count - 1 - j : order[j]; };

    // One read: entries [first, last) in file order, bytes [from, to) of the file. A record the
    // file does not hold whole ends the reading: every record after it lies past the end too.
    struct TRead {
        std::size_t first = 0, last = 0;
        std::int64_t from = 0, to = 0;
    };
    const auto readFrom = [&](std::size_t j) {
        TRead read{j, j, 0, 0};
        if (j >= count)
            return read;
        read.from = positionOf(entryAt(j));
        if (read.from < 0 || read.from + length > size)
            return read;
        read.to = read.from + length;
        for (read.last = j + 1; read.last < count; ++read.last) {
            const std::int64_t at = positionOf(entryAt(read.last));
            if (at + length > size || at - read.to > kMergeGap || at + length - read.from > kMaxRead)
                break;
            read.to = std::max(read.to, at + length);
        }
        return read;
    };

    // Dense (records closer on average than a merge gap): the file is read through, the system
    // reading ahead as for any forward read. Sparse: its pages are asked for ahead.
    const bool dense = static_cast<std::int64_t>(count) * kMergeGap >= size;
    if (dense)
        file.ReadInFileOrder();
    std::size_t asked = 0;  // entries in file order whose pages have been asked for
    std::size_t readsAhead = 0;
    std::int64_t askedTo = 0;

    std::vector<std::uint8_t> buffer;
    for (std::size_t j = 0; j < count;) {
        const TRead read = readFrom(j);
        if (read.last == read.first)
            break;  // the other save ends before this record and every one after it
        if (!dense) {
            if (j < asked)
                --readsAhead;  // this read was asked for; the reads are the same ones either way
            while (asked < count && readsAhead < kAskAheadReads && askedTo < read.from + kAskAhead) {
                const TRead ahead = readFrom(std::max(asked, j));
                if (ahead.last == ahead.first) {
                    asked = count;
                    break;
                }
                file.ReadAhead(ahead.from, ahead.to);
                asked = ahead.last;
                askedTo = ahead.to;
                ++readsAhead;
            }
        }
        buffer.resize(static_cast<std::size_t>(read.to - read.from));
        const std::size_t got = file.ReadAt(read.from, buffer.data(), buffer.size());
        for (std::size_t at = read.first; at < read.last; ++at) {
            const std::size_t k = entryAt(at);
            const std::int64_t offset = positionOf(k) - read.from;
            if (offset + length > static_cast<std::int64_t>(got))
                continue;  // the file was shortened while it was read
            std::copy_n(buffer.begin() + offset, length_,
                        records_.begin() + static_cast<std::ptrdiff_t>(k * length_));
            present_[k] = 1;
        }
        j = read.last;
        if (progress && !progress(static_cast<int>(read.to * 100 / std::max<std::int64_t>(size, 1)))) {
            stopped_ = true;
            return;
        }
    }
}

}  // namespace arcsaga
