// Every match a run found in the save file, for the edit dialog's list of candidates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace arcsaga {

class TCandidateList {
public:
    virtual ~TCandidateList() = default;

    // How many matches the file holds (the n of 「候補 i / n」).
    virtual std::size_t Count() const = 0;
    // Byte offset of candidate i in the save; i = 0 is the one nearest the end, offered first.
    virtual std::int64_t PositionAt(std::size_t i) const = 0;
    // The record's bytes at candidate i (the layout's length, the words between the fields
    // included), as the run read them. Throws ERunFailure(ReadFailed) when they cannot be read.
    virtual std::vector<std::uint8_t> RecordAt(std::size_t i) const = 0;
    // The same bytes where the list keeps them (as the scan read them), valid as long as the
    // list; nullptr when it keeps none and RecordAt reads them.
    virtual const std::uint8_t* KeptRecord(std::size_t /*i*/) const { return nullptr; }
};

}  // namespace arcsaga
