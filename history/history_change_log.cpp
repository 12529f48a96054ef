// A written record as a history entry.
#include "history/history_change_log.h"

#include <chrono>
#include <utility>

#include "history/change_history.h"
#include "savefile/backup_names.h"

namespace arcsaga {

namespace {

// The change entry of a written record, timed now.
TChangeEntry EntryOf(const TWrittenRecord& record)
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
    return entry;
}

}  // namespace

void THistoryChangeLog::BeginChange(const TWrittenRecord& record, const std::string& copyOfSave)
{
    TPendingStep step = StepOfEntry(EntryOf(record));
    step.file = TFileIdentity{record.save.device, record.save.inode, record.size};
    step.copyPath = copyOfSave;
    step.backupPath = BackupPathOf(record.save.realPath);
    if (record.backupInode != 0)
        step.backupFile = TFileIdentity{record.backupDevice, record.backupInode, 0};
    const THistoryResult<std::int64_t> begun = history_.BeginStep(step);
    stepId_ = begun.ok() ? std::optional<std::int64_t>(begun.value()) : std::nullopt;
}

void THistoryChangeLog::ChangeFailed()
{
    // A step that cannot be ended here is ended by the next start's recovery, which finds the
    // record as it was and the copy gone.
    if (stepId_)
        history_.EndStep(*std::exchange(stepId_, std::nullopt));
}

TRecordResult THistoryChangeLog::Record(const TWrittenRecord& record)
{
    const THistoryResult<std::int64_t> recorded =
        history_.Record(EntryOf(record), std::exchange(stepId_, std::nullopt));
    return {recorded.ok(), recorded.ok() ? std::string() : recorded.error()};
}

}  // namespace arcsaga
