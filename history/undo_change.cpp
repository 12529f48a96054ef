// The undo of one recorded change: the record's bytes before go back, the same safe way a change
// is written, and the undo is recorded itself.
#include <vector>

#include "history/history_operations.h"
#include "patch/file_operations.h"
#include "patch/safe_write.h"
#include "platform/file_paths.h"
#include "platform/file_stream.h"

namespace arcsaga {

namespace {

// The bytes of length `length` at offset of the open save; fewer where the file ends.
std::vector<std::uint8_t> BytesAt(TFileStream& save, std::int64_t offset, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    save.Seek(offset);
    bytes.resize(save.Read(bytes.data(), bytes.size()));
    return bytes;
}

}  // namespace

TOperationResult UndoChange(TChangeHistory& history, const TChangeEntry& entry)
{
    TOperationResult result;
    TChangeEntry undo;
    try {
        if (entry.action == TChangeAction::Restore || entry.before.size() != entry.after.size())
            throw ERunFailure(TFailureKind::BadValue,
                              "a restore is taken back by restoring again, not by an undo");
        if (KindOfPath(entry.path) != TPathKind::Regular)
            throw ERunFailure(TFailureKind::ReplacedOnDisk, "\"" + entry.path + "\" is gone");
        RemoveLeftoverBackupTemps(entry.path);
        std::unique_ptr<TFileStream> save;
        try {
            save = std::make_unique<TFileStream>(entry.path, TFileStream::Mode::OpenReadWrite);
        } catch (const EFileStreamError& error) {
            throw ERunFailure(KindOfOpenError(error.code()), error.what());
        }
        const struct stat whenRead = save->Stat();
        const TFileIdentity now = IdentityOf(whenRead);
        if (now.device != entry.file.device || now.inode != entry.file.inode)
            throw ERunFailure(TFailureKind::ReplacedOnDisk,
                              "\"" + entry.path + "\" is another file than the one changed");
        // Only while the record holds what the change wrote: else the game has rewritten it.
        if (BytesAt(*save, entry.offset, entry.after.size()) != entry.after)
            throw ERunFailure(TFailureKind::ChangedOnDisk,
                              "the record in \"" + entry.path + "\" was rewritten since");
        TFileOperations files;
        WriteRecordSafely(*save, whenRead, entry.offset, entry.after, entry.before, files);
        try {
            undo.file = IdentityOf(save->Stat());
            save->Close();
        } catch (const std::exception& error) {
            throw ERunFailure(TFailureKind::CloseFailed, error.what());
        }
    } catch (const ERunFailure& error) {
        result.failure = {error.kind(), error.what()};
        return result;
    } catch (const std::exception& error) {  // looking at the file before anything was written
        result.failure = {TFailureKind::ReadFailed, error.what()};
        return result;
    }
    undo.when = std::chrono::system_clock::now();
    undo.path = entry.path;
    undo.kind = entry.kind;
    undo.offset = entry.offset;
    undo.before = entry.after;
    undo.after = entry.before;
    undo.action = TChangeAction::Undo;
    undo.undoneId = entry.id;
    const THistoryResult<std::int64_t> recorded = history.Record(undo);
    result.recorded = recorded.ok();
    result.historyError = recorded.error();
    return result;
}

}  // namespace arcsaga
