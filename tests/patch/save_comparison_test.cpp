// Another save read at the candidates' positions: what it holds there, what it does not hold,
// which candidates differ, read in one pass and without touching or locking it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <cstdint>
#include <string>
#include <vector>

#include "savefile/held_lock.h"
#include "patch/candidate_list.h"
#include "patch/save_comparison.h"
#include "patch/scan_candidates.h"
#include "savefile/file_paths.h"
#include "savefile/file_stream.h"
#include "save_files.h"

namespace arcsaga::test {
namespace {

constexpr std::size_t kLength = 22;  // a status record

// The candidates of a run over an image: positions in list order, records where they lie in it.
class TImageCandidates : public TCandidateList {
public:
    TImageCandidates(const Bytes& image, std::vector<std::int64_t> positions)
        : image_(image), positions_(std::move(positions))
    {
    }
    std::size_t Count() const override { return positions_.size(); }
    std::int64_t PositionAt(std::size_t i) const override { return positions_.at(i); }
    std::span<const std::uint8_t> Record(std::size_t i) const override
    {
        return {image_.data() + positions_.at(i), kLength};
    }

private:
    const Bytes& image_;
    std::vector<std::int64_t> positions_;
};

class SaveComparisonTest : public ::testing::Test {
protected:
    std::string WriteOther(const Bytes& bytes)
    {
        const std::string path = folder_.File("avsave02.dat");
        WriteBytes(path, bytes);
        return path;
    }
    TempFolder folder_;
};

// One table over a save of 4096 bytes and an other save of 4000: the same record, a field that
// differs, a word between the fields that differs, a record at 0, one ending at the other save's
// last byte, one reaching past its end and one wholly past it; in the run's order, nearest the
// end first, and in no order at all.
TEST_F(SaveComparisonTest, ReadsTheOtherSaveAtEachPositionAndMarksTheDifferingRecords)
{
    Bytes current = Filler(4096);
    Bytes other(current.begin(), current.begin() + 4000);
    struct Row {
        std::int64_t position;
        int changedByte;  // offset in the record of a byte the other save holds otherwise; -1: none
        bool present;
        bool differs;
    };
    const Row rows[] = {
        {4050, -1, false, true},  // past the other save's end
        {3990, -1, false, true},  // reaches past it
        {3978, 0, true, true},    // ends at its last byte; the first field differs
        {2000, -1, true, false},  // the same record
        {1001, 9, true, true},    // the word at 8, between the fields, differs in its high byte
        {500, 21, true, true},    // the last byte of the last field
        {0, -1, true, false},     // at the start
    };
    std::vector<std::int64_t> positions;
    for (const Row& row : rows) {
        positions.push_back(row.position);
        if (row.changedByte >= 0)
            other.at(static_cast<std::size_t>(row.position + row.changedByte)) ^= 0x5A;
    }
    const std::string path = WriteOther(other);

    // Only the other save is read; the records of the save searched are the list's own.
    std::vector<std::int64_t> shuffled = positions;
    std::rotate(shuffled.begin(), shuffled.begin() + 3, shuffled.end());
    for (const std::vector<std::int64_t>& order : {positions, shuffled}) {
        const TImageCandidates candidates(current, order);
        const TSaveComparison comparison(candidates, kLength, path);
        ASSERT_EQ(comparison.Count(), order.size());
        std::vector<std::size_t> differing;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Row& row = *std::find_if(std::begin(rows), std::end(rows),
                                           [&](const Row& r) { return r.position == order[i]; });
            SCOPED_TRACE(row.position);
            EXPECT_EQ(comparison.Present(i), row.present);
            EXPECT_EQ(comparison.Differs(i), row.differs);
            if (row.differs)
                differing.push_back(i);
            if (row.present) {
                const auto at = other.begin() + row.position;
                EXPECT_EQ(Bytes(comparison.RecordAt(i).begin(), comparison.RecordAt(i).end()),
                          Bytes(at, at + kLength))
                    << "the other save's bytes, not the current ones";
            } else {
                EXPECT_TRUE(comparison.RecordAt(i).empty());
            }
        }
        EXPECT_EQ(comparison.Differing(), differing) << "in list order";
    }
}

// Many candidates, dense at the start (overlapping records, one every 7 bytes, many to a read),
// then sparse (far more than a read apart): each record is the other save's own, across the
// bounds between reads. The other save differs from
// the current one at every 100th candidate.
TEST_F(SaveComparisonTest, ManyCandidatesDenseAndSparseAreEachReadRight)
{
    Bytes current(3 * 1024 * 1024);
    for (std::size_t i = 0; i < current.size(); ++i) current[i] = static_cast<std::uint8_t>((i * 131) >> 3);
    Bytes other = current;
    std::vector<std::int64_t> ascending;
    for (std::int64_t p = 0; p < 1200 * 1024; p += 7) ascending.push_back(p);
    for (std::int64_t p = 1200 * 1024; p + 22 <= 3 * 1024 * 1024; p += 40000) ascending.push_back(p);
    for (std::size_t k = 0; k < ascending.size(); k += 100)
        other.at(static_cast<std::size_t>(ascending[k] + 3)) ^= 1;
    const std::vector<std::int64_t> positions(ascending.rbegin(), ascending.rend());
    const TImageCandidates candidates(current, positions);
    const TSaveComparison comparison(candidates, kLength, WriteOther(other));

    std::size_t differing = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        ASSERT_TRUE(comparison.Present(i)) << positions[i];
        const auto at = other.begin() + positions[i];
        ASSERT_TRUE(std::equal(at, at + kLength, comparison.RecordAt(i).begin())) << positions[i];
        // Overlapping records share a changed byte: a record differs when it covers one.
        const bool covers =
            std::mismatch(at, at + kLength, current.begin() + positions[i]).first != at + kLength;
        ASSERT_EQ(comparison.Differs(i), covers) << positions[i];
        differing += covers ? 1 : 0;
    }
    EXPECT_EQ(comparison.Differing().size(), differing);
}

// Many reads of each kind, on a save far larger than one read: dense (a record every 13 bytes
// over 10 MiB, read through in several large reads, records straddling their bounds) and sparse
// (ten thousand records, each on pages of its own, more reads than are asked for ahead at once).
// The save is mostly a hole: only the records' bytes are written. Each record is the other
// save's own, and every 97th differs.
TEST_F(SaveComparisonTest, ManyReadsOfEachKindTakeEveryRecordFromTheOtherSave)
{
    struct Row {
        const char* kind;
        std::int64_t stride;
        std::size_t count;
    };
    const Row rows[] = {{"dense", 13, (10 << 20) / 13}, {"sparse", 20011, 10000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const std::int64_t size = row.stride * static_cast<std::int64_t>(row.count) + 64;
        std::vector<std::int64_t> positions;  // nearest the end first
        for (std::size_t k = row.count; k > 0; --k)
            positions.push_back(static_cast<std::int64_t>(k - 1) * row.stride + 5);
        // The other save's bytes at each record (overlapping ones share bytes), written in runs
        // over a hole; the current save's the same but at every 97th record's tenth byte.
        const auto otherByte = [](std::int64_t at) {
            return static_cast<std::uint8_t>((at * 2654435761u) >> 13);
        };
        const std::string path = folder_.File(std::string(row.kind) + ".dat");
        {
            TFileStream file(path, TFileStream::Mode::CreateNew);
            file.Truncate(size);
            Bytes run;
            std::int64_t runFrom = 0;
            const auto flush = [&] {
                file.Seek(runFrom);
                file.Write(run.data(), run.size());
                run.clear();
            };
            for (auto p = positions.rbegin(); p != positions.rend(); ++p) {
                if (!run.empty() && *p > runFrom + static_cast<std::int64_t>(run.size()))
                    flush();
                if (run.empty())
                    runFrom = *p;
                for (std::int64_t at = runFrom + static_cast<std::int64_t>(run.size());
                     at < *p + static_cast<std::int64_t>(kLength); ++at)
                    run.push_back(otherByte(at));
            }
            flush();
        }
        Bytes current(kLength * positions.size());
        std::vector<bool> differs(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            for (std::size_t b = 0; b < kLength; ++b)
                current[i * kLength + b] = otherByte(positions[i] + static_cast<std::int64_t>(b));
            differs[i] = i % 97 == 0;
            if (differs[i])
                current[i * kLength + 10] ^= 0x40;
        }
        const TScanCandidates candidates(StatusLayout(), positions, current);
        const TSaveComparison comparison(candidates, kLength, path);
        ASSERT_EQ(comparison.Count(), positions.size());
        std::size_t wrong = 0, differing = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const std::span<const std::uint8_t> record = comparison.RecordAt(i);
            for (std::size_t b = 0; b < kLength && !record.empty(); ++b)
                wrong += record[b] != otherByte(positions[i] + static_cast<std::int64_t>(b)) ? 1 : 0;
            wrong += record.size() != kLength || comparison.Differs(i) != differs[i] ? 1 : 0;
            differing += differs[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(comparison.Differing().size(), differing);
    }
}

// A list that keeps its records one after the other, dense over an other save of many reads
// and reaching past its end: in the run's order, and in orders that only a look at every
// position tells from it (two neighbours swapped in the middle; the lowest record listed first,
// before those past the end). Each is read right, the differing entries in list order, and the
// share of the reading told never goes back.
TEST_F(SaveComparisonTest, AListKeptInAnyOrderIsReadAsInTheRunsOrder)
{
    const std::size_t otherSize = 12 << 20;
    Bytes current(otherSize + 4096);
    for (std::size_t i = 0; i < current.size(); ++i)
        current[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 11);
    Bytes other(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(otherSize));
    for (std::size_t at = 333; at < other.size(); at += 5003) other[at] ^= 0x21;
    const std::string path = WriteOther(other);
    std::vector<std::int64_t> runs;  // nearest the end first
    for (std::int64_t p = static_cast<std::int64_t>(current.size()) - kLength; p >= 0; p -= 97)
        runs.push_back(p);

    struct Row {
        const char* order;
        std::vector<std::int64_t> positions;
    };
    std::vector<std::int64_t> swapped = runs;
    std::swap(swapped[swapped.size() / 2], swapped[swapped.size() / 2 + 1]);
    std::vector<std::int64_t> lowestFirst = runs;
    std::rotate(lowestFirst.begin(), lowestFirst.end() - 1, lowestFirst.end());
    const Row rows[] = {{"the run's", runs}, {"two swapped", swapped}, {"the lowest first", lowestFirst}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order);
        Bytes records;
        for (const std::int64_t p : row.positions)
            records.insert(records.end(), current.begin() + p, current.begin() + p + kLength);
        const TScanCandidates candidates(StatusLayout(), row.positions, records);
        std::vector<int> told;
        const TSaveComparison comparison(candidates, kLength, path, [&](int percent) {
            told.push_back(percent);
            return true;
        });
        ASSERT_FALSE(comparison.Stopped());
        ASSERT_EQ(comparison.Count(), row.positions.size());
        std::vector<std::size_t> differing;
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < row.positions.size(); ++i) {
            const auto at = static_cast<std::size_t>(row.positions[i]);
            const bool present = at + kLength <= otherSize;
            const bool differs = !present || !std::equal(other.begin() + at, other.begin() + at + kLength,
                                                         current.begin() + at);
            if (differs)
                differing.push_back(i);
            const std::span<const std::uint8_t> record = comparison.RecordAt(i);
            wrong += comparison.Present(i) != present || comparison.Differs(i) != differs ? 1 : 0;
            wrong += present ? !std::equal(record.begin(), record.end(), other.begin() + at,
                                           other.begin() + at + kLength)
                             : !record.empty();
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(comparison.Differing(), differing);
        EXPECT_FALSE(told.empty());
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << "told " << ::testing::PrintToString(told);
        EXPECT_LE(told.back(), 100);
    }
}

// A record read on its own (farther from the others than records are read together) at the
// very end of the other save: ending at its last byte it is there, one byte further it is not;
// in a small save (read through) and a large one (only the pages of its records).
TEST_F(SaveComparisonTest, ARecordAloneAtTheOtherSavesLastByteIsThere)
{
    struct Row {
        std::size_t otherSize;
        std::int64_t fromEnd;  // the record's position counted back from the other save's end
        bool present;
    };
    const Row rows[] = {
        {4000, 22, true},
        {4000, 21, false},
        {3 << 20, 22, true},
        {3 << 20, 21, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.otherSize) + " - " + std::to_string(row.fromEnd));
        const Bytes current = Filler(row.otherSize + 64);
        const Bytes other(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(row.otherSize));
        const std::string path = WriteOther(other);
        const auto last = static_cast<std::int64_t>(row.otherSize) - row.fromEnd;
        for (const std::vector<std::int64_t>& positions :
             {std::vector<std::int64_t>{last}, std::vector<std::int64_t>{last, 0}}) {
            const TImageCandidates candidates(current, positions);
            const TSaveComparison comparison(candidates, kLength, path);
            EXPECT_EQ(comparison.Present(0), row.present) << positions.size() << " candidates";
            EXPECT_EQ(comparison.Differs(0), !row.present) << "the same bytes where it is there";
        }
    }
}

// Read at a subset of the list (the candidates a narrowing left): only those, each found by its
// index in the list, from a list that gives its records one by one and from one that keeps them
// one after the other; and a reading stopped part way says so.
TEST_F(SaveComparisonTest, ReadsOnlyTheSubsetAndStopsWhenTold)
{
    Bytes current = Filler(8 << 20);
    Bytes other = current;
    std::vector<std::int64_t> positions;
    for (std::int64_t p = (8 << 20) - 100; p > 0; p -= 100'000) positions.push_back(p);
    other.at(static_cast<std::size_t>(positions[4] + 16)) ^= 1;
    const std::string path = WriteOther(other);
    const TImageCandidates candidates(current, positions);
    Bytes records;
    for (const std::int64_t p : positions)
        records.insert(records.end(), current.begin() + p, current.begin() + p + kLength);
    // The list that gives its records one by one, and the one that keeps them one after the other.
    const TScanCandidates kept(StatusLayout(), positions, records);
    const std::vector<std::size_t> subset = {1, 4, 7};
    for (const TCandidateList* list :
         {static_cast<const TCandidateList*>(&candidates), static_cast<const TCandidateList*>(&kept)}) {
        const TSaveComparison comparison(*list, kLength, path, {}, &subset);
        ASSERT_EQ(comparison.Count(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(comparison.CandidateOf(k), subset[k]);
            EXPECT_EQ(comparison.EntryOf(subset[k]), k);
            const auto at = other.begin() + positions[subset[k]];
            EXPECT_EQ(Bytes(comparison.RecordAt(k).begin(), comparison.RecordAt(k).end()),
                      Bytes(at, at + kLength));
        }
        EXPECT_EQ(comparison.EntryOf(2), TSaveComparison::npos);
        EXPECT_EQ(comparison.Differing(), std::vector<std::size_t>{1}) << "entry 1 is candidate 4";
        EXPECT_FALSE(comparison.Stopped());
    }

    int asked = 0;
    const TSaveComparison stopped(candidates, kLength, path, [&](int percent) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        return ++asked < 2;
    });
    EXPECT_TRUE(stopped.Stopped());
    EXPECT_EQ(asked, 2) << "no read after the stop";
}

// The other save may be open in the game: it is read while another program holds it locked
// every way, and afterwards its bytes and its modification time are as they were.
TEST_F(SaveComparisonTest, ReadsAnOtherSaveThatIsLockedAndLeavesItUntouched)
{
    const Bytes current = Filler(1024);
    const std::string path = WriteOther(current);
    const struct stat before = StatPath(path);
    for (TLockWay way : {TLockWay::Flock, TLockWay::Fcntl, TLockWay::OfdLock, TLockWay::Lockf}) {
        SCOPED_TRACE(NameOf(way));
        const THeldLock lock(path, way);
        const TImageCandidates candidates(current, {900, 100});
        const TSaveComparison comparison(candidates, kLength, path);
        EXPECT_TRUE(comparison.Present(0) && comparison.Present(1));
        EXPECT_TRUE(comparison.Differing().empty());
    }
    EXPECT_EQ(ReadBytes(path), current);
    const struct stat after = StatPath(path);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The other save shortened while it is read (the game writing it anew): the comparison ends in
// the read failure naming it, whether it reads the save through (dense records, the run's own
// list) or only the pages of its records (sparse).
TEST_F(SaveComparisonTest, AnOtherSaveShortenedWhileItIsReadFailsNamingIt)
{
    const std::size_t size = 12 << 20;
    const Bytes current = Filler(size);
    const std::string path = WriteOther(current);
    struct Row {
        const char* kind;
        std::int64_t stride;
    };
    for (const Row row : {Row{"dense", 301}, Row{"sparse", 1 << 20}}) {
        SCOPED_TRACE(row.kind);
        WriteBytes(path, current);
        std::vector<std::int64_t> positions;
        Bytes records;
        for (auto p = static_cast<std::int64_t>(size - kLength); p >= 0; p -= row.stride) {
            positions.push_back(p);
            records.insert(records.end(), current.begin() + p, current.begin() + p + kLength);
        }
        const TScanCandidates candidates(StatusLayout(), positions, records);
        try {
            const TSaveComparison comparison(candidates, kLength, path,
                                             [&](int) { return ::truncate(path.c_str(), 1 << 20) == 0; });
            ADD_FAILURE() << "read to its end, stopped " << comparison.Stopped();
        } catch (const EFileStreamError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(path), std::string::npos) << text;
            EXPECT_NE(text.find("shortened"), std::string::npos) << text;
        }
    }
}

// A missing other save, a folder and a FIFO (whose open would wait for a writer for ever) are
// each a read failure naming the path.
TEST_F(SaveComparisonTest, AnOtherSaveThatIsNoRegularFileFailsNamingIt)
{
    const Bytes current = Filler(256);
    const TImageCandidates candidates(current, {10});
    const std::string fifo = folder_.File("fifo.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder_.File("missing.dat"), folder_.path(), fifo}) {
        try {
            const TSaveComparison comparison(candidates, kLength, path);
            ADD_FAILURE() << path << " was read";
        } catch (const EFileStreamError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace arcsaga::test
