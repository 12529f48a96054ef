// The one writer of a save: the change of a record, its undo and the restore from the backup all
// go through it, in one order, through the TFileOperations seam; it opens and closes the save.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "savefile/file_operations.h"
#include "savefile/run_failure.h"
#include "savefile/file_stream.h"
#include "savefile/open_watch.h"
#include "savefile/save_identity.h"

namespace arcsaga {

// How a change ended when it did not stop at the copy.
struct TChangeEnd {
    // The save (its fstat) and its backup (its stat) as the change left them; nullopt for one that
    // could not be looked at then (the change stands all the same).
    std::optional<struct stat> save;
    std::optional<struct stat> backup;
    // What went wrong after the change was made for good (kind None when nothing did): the user is
    // told, the change stands.
    TRunFailure problem;
};

// How a restore ended when it swapped the files.
struct TRestoreEnd {
    // The file at the save's path now (the former backup), its stat.
    struct stat save {};
    // Empty when the backup holds the save as it was; otherwise the file that holds it (the
    // swap could not finish), never removed by the program.
    std::string keptCopy;
    // What failed after the swap (a folder flush, the rename of keptCopy), for the message; empty
    // when nothing did. code: the errno value of the first failure, 0 when none is known.
    std::string problem;
    int code = 0;
};

// A transaction on one save: it opens the save itself, locked (the real file, links followed),
// takes its state when it opens it (WhenRead) and closes it. Every failure throws ERunFailure
// with its kind; nothing is written to the save unless the steps before the write succeeded,
// and no byte of the save but the record's is ever written. The on-disk check, made before
// every step that changes something: the save's size and modification time (to the nanosecond)
// as in WhenRead, its path naming the same file (device and inode), and the record's bytes on
// disk equal to the bytes expected there; before all that, no other process holding the save
// open for writing (Locked).
class TChangeTransaction {
public:
    // Removes the backup's temporary files that killed runs left beside the save
    // (RemoveLeftoverBackupTemps), opens the save's real file for reading and writing through
    // files, locked, and takes its state; then tells files.Reached(Opened). A save that named
    // nothing when it was resolved is resolved again, for the reason. A failed open throws
    // ERunFailure of its kind (KindOfOpenError).
    static std::unique_ptr<TChangeTransaction> Open(const TSaveIdentity& save, TFileOperations& files);
    ~TChangeTransaction();

    // The open save, to read it; its path is the real file's.
    TFileStream& Save() { return *save_; }
    // The save's fstat when it was opened.
    const struct stat& WhenRead() const { return whenRead_; }

    // Throws ERunFailure of kind Locked, naming the processes, when another process holds the
    // save open for writing (RefuseIfWrittenElsewhere); made by the on-disk check too. The
    // process table is looked through again only when the save was opened since the last look
    // that found nobody: a process that holds it open for writing now either held it then, and
    // that look found it, or opened it since, which the watch on the save's opens tells.
    void RefuseIfInUse();

    // Told during a long copy, between pieces; its answer false stops the transaction there with
    // nothing changed, the old backup kept and no temporary file left.
    void SetCopyProgress(TCopyProgress progress) { progress_ = std::move(progress); }

    // Told once, just before a change writes the record, the name and fstat of the copy that
    // holds the save as it was (the new backup, under its temporary name), so that what an
    // interrupted change left can be told apart later. It must not throw: a note that cannot be
    // kept stops nothing.
    using TBeforeWrite = std::function<void(const std::string& copyOfSave, const struct stat& copy)>;
    void SetBeforeWrite(TBeforeWrite beforeWrite) { beforeWrite_ = std::move(beforeWrite); }

    // A change: 1. a copy of the save as it is now (kernel-made, holes kept, the save's owner,
    // group and permission bits) goes to a new "<save>.bak.tmp<digits>", flushed; 2. the check;
    // 3. the record's new bytes at offset, flushed; if that fails, `current` goes back in its
    // place (WriteRestored) and the older backup stays; 4. only now the copy is renamed to
    // "<save>.bak", the folder flushed. A rename that fails puts the record back as well
    // (BackupFailed), so that a change never stands without its backup. When the record cannot
    // be put back (WriteNotRestored), the older backup stays and the copy of the save as it was
    // is kept for the user under "<save>.before-change-<time>", named by the failure. A folder
    // flush that fails after the rename leaves the change made, told in the end's problem. Equal
    // records write nothing. nullopt when the copy's progress stopped it (nothing changed).
    // std::invalid_argument when the records differ in length or do not lie wholly inside the
    // file as read.
    std::optional<TChangeEnd> ChangeRecord(std::int64_t offset, const std::vector<std::uint8_t>& current,
                                           const std::vector<std::uint8_t>& replacement);

    // An undo: steps 2 and 3 only; the backup is neither made nor replaced. Returns the save's
    // fstat after the write (EFileStreamError when it cannot be taken).
    struct stat UndoRecord(std::int64_t offset, const std::vector<std::uint8_t>& current,
                           const std::vector<std::uint8_t>& replacement);

    // Opens the save's backup ("<save>.bak") beside it without following a link, locked, and
    // checks it (CheckBesideFile): a link is refused (BesideFileRefused), another failed open
    // throws ERunFailure of its kind. Returns its fstat.
    struct stat OpenBackup();

    // A restore: the save and its backup (opened by OpenBackup) change places, so that at every
    // moment the save is whole in its old or its new state and the other state is whole in a
    // named file. 1. the save as it is gets a second name, keptCopy ("<save>.before-restore-
    // <time>"): a hard link, or where the file system has none a flushed copy renamed there;
    // 2. the check; 3. the backup takes the save's owner, group and permission bits, flushed;
    // 4. the backup is renamed over the save, the folder flushed; 5. keptCopy is renamed to the
    // backup, the folder flushed. A failure up to 4 leaves both files as they were (keptCopy
    // removed again) and throws; a failure after 4 is told in the end (with keptCopy when it
    // stayed apart), and the steps after it are still tried. EFileStreamError when the save's
    // path cannot be looked at after the swap.
    TRestoreEnd SwapWithBackup(const std::string& keptCopy);

    // Closes the backup (when open) and the save, both tried; when either fails, throws
    // EFileStreamError with each reason (the errno value of the first).
    void Close();

private:
    TChangeTransaction(std::unique_ptr<TFileStream> save, const struct stat& whenRead,
                       TFileOperations& files);
    bool Change(std::int64_t offset, const std::vector<std::uint8_t>& current,
                const std::vector<std::uint8_t>& replacement);
    TRestoreEnd Swap(const std::string& keptCopy);
    void Check(std::int64_t offset, const std::vector<std::uint8_t>& expected);
    void Write(std::int64_t offset, const std::vector<std::uint8_t>& current,
               const std::vector<std::uint8_t>& replacement);
    // A flushed copy of the save as it is now under a new temporary name beside the backup, made
    // its fstat; false when the progress stopped it (then no file is left).
    bool CopySave(std::string& tempPath, struct stat& made);
    void Discard(const std::string& path);
    // The save could not be put back: the copy of it as it was gets a name the clean-up of
    // temporary files leaves, and the failure names it.
    [[noreturn]] void KeepCopyAndFail(const std::string& tempPath, const ERunFailure& failure);

    std::unique_ptr<TFileStream> save_;
    TOpenWatch openWatch_;        // the save's opens since its last look for other writers
    bool nobodyWriting_ = false;  // the last look found no other writer
    std::unique_ptr<TFileStream> backup_;
    struct stat whenRead_;
    TFileOperations& files_;
    TCopyProgress progress_;
    TBeforeWrite beforeWrite_;
    TRunFailure problem_;
};

}  // namespace arcsaga
