// A written record as a history entry.
#include "history/history_change_log.h"

#include <chrono>

#include "history/change_history.h"

namespace arcsaga {

bool THistoryChangeLog::Record(const TWrittenRecord& record)
{
    TChangeEntry entry;
    entry.when = std::chrono::system_clock::now();
    entry.path = record.save.realPath;
    entry.chosenPath = record.save.chosenPath;
    entry.file = TFileIdentity{record.save.device, record.save.inode, record.size};
    entry.modifiedNs = record.modifiedNs;
    entry.madeBackup = true;
    if (record.backupInode != 0)
        entry.backupFile = TFileIdentity{record.backupDevice, record.backupInode, 0};
    entry.kind = record.kind;
    entry.offset = record.offset;
    entry.before = record.before;
    entry.after = record.after;
    entry.action = TChangeAction::Change;
    const THistoryResult<std::int64_t> recorded = history_.Record(entry);
    lastError_ = recorded.error();
    return recorded.ok();
}

}  // namespace arcsaga
