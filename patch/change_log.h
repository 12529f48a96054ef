// Where a run records each change it wrote: one entry per change, kept by the change history.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace arcsaga {

// One record written in place: which file, which record, and its bytes before and after.
struct TWrittenRecord {
    std::string path;  // the save's real absolute path, links resolved
    dev_t device = 0;  // the save's identity when it was opened
    ino_t inode = 0;
    std::int64_t size = 0;
    std::string kind;  // TRecordKind::key, e.g. "status"
    std::int64_t offset = 0;
    std::vector<std::uint8_t> before, after;
};

class TChangeLog {
public:
    virtual ~TChangeLog() = default;
    // Keeps the entry; true once it is durable. False when it could not be kept: the change
    // stands all the same, and the caller tells the user.
    virtual bool Record(const TWrittenRecord& entry) = 0;
};

}  // namespace arcsaga
