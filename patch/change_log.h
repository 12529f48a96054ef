// Where a run records each change it wrote: one entry per change, kept by the change history.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "savefile/save_identity.h"

namespace arcsaga {

// One record written in place: which file, which record, and its bytes before and after.
struct TWrittenRecord {
    TSaveIdentity save;              // as chosen, and the file opened (device and inode)
    std::int64_t size = 0;           // the save's length
    std::int64_t modifiedNs = 0;     // its modification time after the write, ns since the epoch
    std::uint64_t backupDevice = 0;  // the backup the change made beside the save
    std::uint64_t backupInode = 0;
    std::string kind;  // TRecordKind::key, e.g. "status"
    std::int64_t offset = 0;
    std::vector<std::uint8_t> before, after;
};

// What the log made of one change: kept durably, or the reason it was not.
struct TRecordResult {
    bool recorded = false;
    std::string reason;  // why it was not kept; empty when it was, or when there is no log
};

class TChangeLog {
public:
    virtual ~TChangeLog() = default;
    // Told just before the record is written: what the change is about to write (entry without
    // the times after the write; its backup device and inode are the copy's) and the copy that
    // holds the save as it was (the new backup under its temporary name), so that a change cut
    // short can be finished at the next start.
    // Record closes that note, and so does ChangeFailed when the change failed after it (the
    // failure's message tells the user). Neither may throw; a note that cannot be kept stops
    // nothing.
    virtual void BeginChange(const TWrittenRecord& entry, const std::string& copyOfSave)
    {
        (void)entry;
        (void)copyOfSave;
    }
    virtual void ChangeFailed() {}
    // Keeps the entry; recorded once it is durable. Not recorded, with the reason, when it could
    // not be kept: the change stands all the same, and the caller tells the user.
    virtual TRecordResult Record(const TWrittenRecord& entry) = 0;
};

}  // namespace arcsaga
