// Another save of the same game read at the candidates' positions, so that the list of candidates
// can show what it held there beside the save searched, and which candidates differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "patch/candidate_list.h"

namespace arcsaga {

class TSaveComparison {
public:
    // Reads the recordLength bytes at every candidate's position from the save at otherPath. The
    // other save is opened read only and without a lock (the game may hold it or write it), and
    // never written. It is read once, in file order, in reads of neighbouring records together,
    // so that the whole costs at most one read of the file, and far less for few candidates.
    // The records of the save searched are the list's (TCandidateList::RecordAt); with its path
    // in currentPath they are read in the same reads, read only, where the list's record of the
    // first candidate of a read agrees (one record read apart per read, not per candidate).
    // Throws EFileStreamError when the other save cannot be opened or read, or is no regular file.
    TSaveComparison(const TCandidateList& candidates, std::size_t recordLength, const std::string& otherPath,
                    const std::string& currentPath = {});

    const std::string& path() const { return path_; }
    std::size_t Count() const { return present_.size(); }
    // Whether the other save holds the whole record of candidate i (false: it ends before that).
    bool Present(std::size_t i) const { return present_[i] != 0; }
    // The other save's bytes of candidate i's record; empty when it does not hold them.
    std::span<const std::uint8_t> RecordAt(std::size_t i) const;
    // Whether candidate i's record differs between the two saves; a record the other save does
    // not hold whole differs.
    bool Differs(std::size_t i) const { return differs_[i] != 0; }
    // The candidates that differ, by their index in the list, in list order.
    const std::vector<std::size_t>& Differing() const { return differing_; }

private:
    void Read(const TCandidateList& candidates, const std::string& currentPath);

    std::string path_;
    std::size_t length_;
    std::vector<std::uint8_t> records_;  // length_ bytes per candidate, in list order
    std::vector<std::uint8_t> present_;
    std::vector<std::uint8_t> current_;      // the searched save's records read beside them
    std::vector<std::uint8_t> haveCurrent_;  // whether current_ holds candidate i's
    std::vector<std::uint8_t> differs_;
    std::vector<std::size_t> differing_;
};

}  // namespace arcsaga
