// The scan of one save: from its end to its start, one slice at a time, its bytes read ahead on a
// thread of their own, yielding the matches of a record pattern nearest the end first, with the
// percentage to show after every slice.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "patch/record_pattern.h"
#include "patch/scan_progress.h"
#include "savefile/read_ahead.h"
#include "savefile/slice_reader.h"

namespace arcsaga {

// How a scan reads its file: the read-ahead's ring and timing, the read itself (the slice
// reader's, unless given), and how often a scan waiting for its bytes calls between.
struct TScanReading {
    // Chunks of 1 MiB: the bytes a read copies from the system's cache are still in the
    // processor's own cache (its L2) when the scan goes over them, where chunks of a few MiB are
    // fetched from memory again. Smaller ones cost more in reads and hand-overs than they save.
    TBackwardReadAhead::TOptions ahead = [] {
        TBackwardReadAhead::TOptions options;
        options.chunk = std::size_t{1} << 20;
        return options;
    }();
    TBackwardReadAhead::TReadPiece read;
    std::chrono::steady_clock::duration pollEvery = std::chrono::milliseconds(3);
};

class TScanSession {
public:
    // Called between slices with the percentage to show there (nullopt for a file of four bytes
    // or fewer), and every few milliseconds while the scan waits for its bytes (a slow disk)
    // with the percentage shown already; returns false to stop the scan (a cancel).
    using TBetweenSlices = std::function<bool(std::optional<int> percent)>;

    // Scans the file of `size` bytes that reader reads; reader and pattern must outlive the
    // session. The scan starts at the first candidate, size - 3; records that would reach past
    // the end of the file never match.
    TScanSession(TSliceReader& reader, std::int64_t size, const TRecordPattern& pattern,
                 TScanReading reading = {});

    // True once every position down to 0 has been looked at.
    bool Done() const { return position_ < 0; }
    // The highest position still to be looked at (the top of the next slice).
    std::int64_t Position() const { return position_; }
    // The percentage to show at the current position; nullopt when the scan is done or the file
    // is too short to have one (four bytes or fewer).
    std::optional<int> Percent() const;

    // Scans the next slice and returns its highest match, if any; the scan goes on below the
    // match, or below the slice when it held none. Every position of a slice shows the same
    // percentage, so the user sees at a match what a scan of one position per step shows there.
    std::optional<std::int64_t> Step();
    // Scans the next slice whole and appends its matches to found, highest first, and, when
    // records is given, each match's record bytes (the layout's length) to records in the same
    // order, taken from the bytes the scan read. While it waits for the slice's bytes it calls
    // between, when given, every reading.pollEvery, and stops there, returning false, when it
    // returns false.
    bool CollectStep(std::vector<std::int64_t>& found, const TBetweenSlices* between = nullptr,
                     std::vector<std::uint8_t>* records = nullptr);

    // The next match, scanning slice after slice; nullopt at the start of the file or when
    // between stopped the scan.
    std::optional<std::int64_t> Next(const TBetweenSlices& between);
    // Appends every match still to come to found, highest first (8 bytes a match), and their
    // records to records when given, as CollectStep. False when between stopped the scan.
    bool CollectAll(std::vector<std::int64_t>& found, const TBetweenSlices& between,
                    std::vector<std::uint8_t>* records = nullptr);

    // The percentage a scan of one position per step shows while the record at q is offered: that
    // of q, or 0 at the first candidate, before any step has set one.
    int PercentAtMatch(std::int64_t q) const;

    // Each failure to read the file is thrown as ERunFailure(ReadFailed) with the system's reason;
    // so is a file found shorter at the end of the scan than at its start.

private:
    template <class OnPiece>
    bool ScanSlice(std::int64_t low, OnPiece onPiece, const TBetweenSlices* between);
    bool ChunkHolding(std::int64_t top, const TBetweenSlices* between);
    void Finish(std::int64_t next);

    TSliceReader& reader_;
    std::int64_t size_;
    const TRecordPattern& pattern_;
    TScanProgress progress_;
    std::int64_t position_;
    std::chrono::steady_clock::duration pollEvery_;
    std::chrono::steady_clock::time_point polled_;  // the start of the slice, or the last poll in it
    TBackwardReadAhead ahead_;
    std::optional<TBackwardReadAhead::TChunk> chunk_;  // the bytes the scan is in
};

// The record's bytes at position q (the layout's length), read now. Throws ERunFailure(ReadFailed)
// when the file no longer holds them.
std::vector<std::uint8_t> ReadRecord(const TSliceReader& reader, const TRecordLayout& layout, std::int64_t q);

}  // namespace arcsaga
