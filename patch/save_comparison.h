// Another save of the same game read at the candidates' positions, so that the list of candidates
// can show what it held there beside the save searched, and which candidates differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "patch/candidate_list.h"
#include "patch/no_init_allocator.h"
#include "savefile/slice_reader.h"

namespace arcsaga {

class TSaveComparison {
public:
    // Called between reads with the share of the reading done (0..100); false stops it.
    using TProgress = std::function<bool(int percent)>;

    // Reads the recordLength bytes at the candidates' positions from the save at otherPath: at
    // every candidate of the list, or only at those of subset (indices into the list, in list
    // order). Only the other save is read: the searched save's records are the list's
    // (Record). The other save is opened read only and without a lock (the
    // game may hold it or write it), and never written. It is read once, in file order: where
    // the candidates are dense read through, piece by piece into one buffer, with the system
    // reading ahead, each piece's records compared while it is in the processor's cache; where
    // they are sparse only the pages their records are on, asked for ahead by a few threads at
    // once, neighbouring records read together. progress, when given, is asked between reads
    // (dense: every few MiB) and never told less than before; when it stops the
    // reading, Stopped() is true and nothing else of the comparison may be used. Throws EFileStreamError when
    // the other save cannot be opened or read (or is shortened while it is read), or is no regular file.
    TSaveComparison(const TCandidateList& candidates, std::size_t recordLength, const std::string& otherPath,
                    const TProgress& progress = {}, const std::vector<std::size_t>* subset = nullptr);

    // The other save's records already read, one a candidate of the list, each whole. (With
    // either constructor candidates must outlive the comparison: a record the other save holds
    // the same is not kept twice, RecordAt gives the list's.)
    TSaveComparison(const TCandidateList& candidates, std::size_t recordLength, const std::string& otherPath,
                    std::vector<std::uint8_t> records);

    const std::string& path() const { return path_; }
    bool Stopped() const { return stopped_; }
    // The candidates read: every one of the list, or those of the subset.
    std::size_t Count() const { return states_.size(); }
    // The list's index of entry k, and the entry of a candidate (npos when it was not read).
    std::size_t CandidateOf(std::size_t k) const { return subset_.empty() ? k : subset_[k]; }
    std::size_t EntryOf(std::size_t candidate) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Whether the other save holds the whole record of entry k (false: it ends before that).
    bool Present(std::size_t k) const { return states_[k] != kMissing; }
    // The other save's bytes of entry k's record (the list's own when they are the same); empty
    // when it does not hold them.
    std::span<const std::uint8_t> RecordAt(std::size_t k) const;
    // Whether entry k's record differs between the two saves; a record the other save does
    // not hold whole differs.
    bool Differs(std::size_t k) const { return states_[k] != kSame; }
    // The entries that differ, in list order.
    const std::vector<std::size_t>& Differing() const { return differing_; }

private:
    // The entries in the order of their positions from the end of the file down.
    struct TFromTheEnd {
        const TSaveComparison& comparison;
        const TCandidateList& candidates;
        std::size_t count;
        // Both empty: the entries' own order, their positions the list's; otherwise the
        // positions by entry and the entries in order.
        const std::vector<std::int64_t>& positions;
        const std::vector<std::size_t>& order;
        std::size_t Count() const { return count; }
        std::size_t EntryAt(std::size_t j) const { return order.empty() ? j : order[j]; }
        std::int64_t PositionOf(std::size_t j) const
        {
            return order.empty() ? comparison.ListPosition(candidates, comparison.CandidateOf(j))
                                 : positions[order[j]];
        }
    };
    // What the other save holds of an entry's record.
    enum : std::uint8_t { kSame, kDiffers, kMissing };

    void Read(const TCandidateList& candidates, const TProgress& progress);
    void ReadInFileOrder(const TCandidateList& candidates, const TReadOnlyFile& file, std::int64_t size,
                         const TFromTheEnd& entries, const TProgress& progress);
    // Reads the file through in pieces, in file order: entries j = count - 1 down to 0 of the
    // order from the end, at position(j), are entry(j), with the list's record listBytes(k)
    // (nullptr where the list has none of this length), the same as the other save's where
    // same(bytes, listBytes(k)); ahead(j) is told of each j first. False, with the reading left
    // unfinished, when the positions are not in that order after all.
    template <class Position, class Entry, class ListBytes, class Ahead, class Same>
    bool ReadThrough(const TReadOnlyFile& file, std::int64_t size, std::size_t count, Position position,
                     Entry entry, ListBytes listBytes, Ahead ahead, Same same, const TProgress& progress);
    // Entry k is read: whether its record in the other save (bytes) differs from the list's, and
    // its bytes kept when it does.
    void Take(const TCandidateList& candidates, std::size_t k, const std::uint8_t* bytes);
    // Entry k's record in the other save (bytes) differs from the list's: kept. Out of line, so
    // that the loop over a million records that are the same stays small.
    [[gnu::noinline]] void KeepDiffering(std::size_t k, const std::uint8_t* bytes);
    // Entry k's record is not in the other save (it ends before it, or the position is none).
    void Missing(std::size_t k);
    void TakeListSpans();
    // The differing entries were gathered in the order they were read: put in list order.
    void SortDiffering();
    // Candidate c's position and record in the list: from its spans where it keeps them.
    std::int64_t ListPosition(const TCandidateList& candidates, std::size_t c) const
    {
        return listedPositions_.empty() ? candidates.PositionAt(c) : listedPositions_[c];
    }
    std::span<const std::uint8_t> ListRecord(const TCandidateList& candidates, std::size_t c) const
    {
        return listedRecords_.empty() ? candidates.Record(c) : listedRecords_.subspan(c * length_, length_);
    }

    const TCandidateList& candidates_;
    // The list's positions and records where it keeps them one after the other (its Positions
    // and Records, of its Count and this length), otherwise empty.
    std::span<const std::int64_t> listedPositions_;
    std::span<const std::uint8_t> listedRecords_;
    std::string path_;
    std::size_t length_;
    std::vector<std::size_t> subset_;
    // length_ bytes per entry, in list order, written only for the entries that differ
    std::vector<std::uint8_t, TNoInitAllocator<std::uint8_t>> records_;
    std::vector<std::uint8_t> states_;  // one a entry: kSame, kDiffers or kMissing
    std::vector<std::size_t> differing_;
    bool stopped_ = false;
};

}  // namespace arcsaga
