// Every match a run found in the save file, for the edit dialog's list of candidates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace arcsaga {

class TCandidateList {
public:
    virtual ~TCandidateList() = default;

    // How many matches the file holds (the n of 「候補 i / n」).
    virtual std::size_t Count() const = 0;
    // Byte offset of candidate i in the save; i = 0 is the one nearest the end, offered first.
    virtual std::int64_t PositionAt(std::size_t i) const = 0;
    // The record's bytes at candidate i (the layout's length, the words between the fields
    // included) where the list keeps them, as the scan read them: the one copy the list, the
    // edit dialog and every comparison look at, valid as long as the list. Throws
    // std::out_of_range for i >= Count().
    virtual std::span<const std::uint8_t> Record(std::size_t i) const = 0;
    // Every candidate's position, and every record one after the other, in list order, where the
    // list keeps them so (PositionAt(i) is Positions()[i], Record(i) the i-th of Count() equal
    // parts of Records()); empty where it does not. For the comparison of a million candidates,
    // which then asks no call per candidate.
    virtual std::span<const std::int64_t> Positions() const { return {}; }
    virtual std::span<const std::uint8_t> Records() const { return {}; }
};

}  // namespace arcsaga
