// Reading another save at the candidates' positions in one pass, and comparing the records.
#include "patch/save_comparison.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "platform/file_paths.h"
#include "platform/file_stream.h"
#include "platform/slice_reader.h"

namespace arcsaga {

namespace {

// Neighbouring records are read together while the bytes between them cost less than another
// read would (a few pages), up to a read of kMaxRead; so a dense list reads the file through
// once in large reads, and a sparse one only the pages its records are on.
constexpr std::int64_t kMaxGap = 16 * 1024;
constexpr std::int64_t kMaxRead = 1024 * 1024;

}  // namespace

TSaveComparison::TSaveComparison(const TCandidateList& candidates, std::size_t recordLength,
                                 const std::string& otherPath, const std::string& currentPath)
    : path_(otherPath),
      length_(recordLength),
      records_(candidates.Count() * recordLength),
      present_(candidates.Count(), 0),
      current_(currentPath.empty() ? 0 : candidates.Count() * recordLength),
      haveCurrent_(candidates.Count(), 0),
      differs_(candidates.Count(), 0)
{
    Read(candidates, currentPath);
    std::vector<std::uint8_t> listed;
    for (std::size_t i = 0; i < Count(); ++i) {
        const std::uint8_t* current = current_.data() + i * length_;
        if (!haveCurrent_[i]) {
            listed = candidates.RecordAt(i);
            current = listed.data();
        }
        const std::span<const std::uint8_t> other = RecordAt(i);
        if (!Present(i) || !std::equal(current, current + length_, other.begin(), other.end())) {
            differs_[i] = 1;
            differing_.push_back(i);
        }
    }
}

std::span<const std::uint8_t> TSaveComparison::RecordAt(std::size_t i) const
{
    if (!Present(i))
        return {};
    return {records_.data() + i * length_, length_};
}

void TSaveComparison::Read(const TCandidateList& candidates, const std::string& currentPath)
{
    // A FIFO or a device would block the open or never end; a folder cannot be read.
    if (KindOfPath(path_) != TPathKind::Regular)
        throw EFileStreamError("cannot read \"" + path_ + "\": not a regular file");
    const TReadOnlyFile file(path_);
    // The searched save read beside it is only a shortcut: when it cannot be read, the list's
    // records are used.
    std::optional<TReadOnlyFile> searched;
    if (!currentPath.empty() && KindOfPath(currentPath) == TPathKind::Regular) {
        try {
            searched.emplace(currentPath);
        } catch (const EFileStreamError&) {
            searched.reset();
        }
    }
    const std::int64_t size = file.Size();
    const auto length = static_cast<std::int64_t>(length_);

    std::vector<std::int64_t> positions(Count());
    for (std::size_t i = 0; i < Count(); ++i) positions[i] = candidates.PositionAt(i);
    // File order; the run lists them nearest the end first, so that is the list reversed.
    std::vector<std::size_t> order(Count());
    std::iota(order.rbegin(), order.rend(), std::size_t{0});
    if (!std::is_sorted(order.begin(), order.end(),
                        [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; }))
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });

    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> beside;
    std::size_t k = 0;
    while (k < order.size()) {
        const std::int64_t from = positions[order[k]];
        if (from < 0 || from + length > size) {
            ++k;  // the other save ends before this record, and before every one after it
            continue;
        }
        std::int64_t to = from + length;
        std::size_t last = k + 1;
        while (last < order.size()) {
            const std::int64_t end = positions[order[last]] + length;
            if (end > size || positions[order[last]] - to > kMaxGap || end - from > kMaxRead)
                break;
            to = std::max(to, end);
            ++last;
        }
        buffer.resize(static_cast<std::size_t>(to - from));
        const std::size_t got = file.ReadAt(from, buffer.data(), buffer.size());
        std::size_t besideGot = 0;
        if (searched) {
            beside.resize(buffer.size());
            try {
                besideGot = searched->ReadAt(from, beside.data(), beside.size());
            } catch (const EFileStreamError&) {
                besideGot = 0;
            }
            // The file at the path must still be the one the run read: its first record here
            // as the list has it.
            const std::vector<std::uint8_t> listed = candidates.RecordAt(order[k]);
            if (besideGot < length_ || !std::equal(listed.begin(), listed.end(), beside.begin()))
                besideGot = 0;
        }
        for (; k < last; ++k) {
            const std::int64_t at = positions[order[k]] - from;
            if (at + length <= static_cast<std::int64_t>(besideGot)) {
                std::copy_n(beside.begin() + at, length_,
                            current_.begin() + static_cast<std::ptrdiff_t>(order[k] * length_));
                haveCurrent_[order[k]] = 1;
            }
            if (at + length > static_cast<std::int64_t>(got))
                continue;  // the file was shortened while it was read
            std::copy_n(buffer.begin() + at, length_,
                        records_.begin() + static_cast<std::ptrdiff_t>(order[k] * length_));
            present_[order[k]] = 1;
        }
    }
}

}  // namespace arcsaga
