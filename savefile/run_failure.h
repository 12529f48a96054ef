// Why a search-and-patch run failed: a kind the screens can explain, and the text for logs.
#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "savefile/file_writers.h"

namespace arcsaga {

enum class TFailureKind {
    None,
    Locked,            // another program holds the save file
    NoPermission,      // the save file may not be opened for writing
    OpenFailed,        // the save file could not be opened for another reason
    ReadFailed,        // the save file could not be read whole
    OutOfMemory,       // memory for the run could not be had
    BadValue,          // an edited value is not a number or lies outside its field's range
    ChangedOnDisk,     // the file or the record changed since it was read
    ReplacedOnDisk,    // the path names another file than the one read
    BackupFailed,      // the backup could not be written; nothing was changed
    WriteRestored,     // writing the record failed and its original bytes were put back
    WriteNotRestored,  // writing the record failed and putting it back failed too
    CloseFailed,       // closing the file or the progress dialog failed
    // A file beside the save (its backup, a kept copy) is not one the program can trust: a link,
    // a file with other names, another user's file; it is left alone. code: ELOOP, EMLINK, EPERM,
    // or ESTALE when it was replaced after it was checked.
    BesideFileRefused,
};

// Every kind a failed run can have (all but None), in the order above; whatever walks the kinds
// takes them from here. A new kind goes into both, at the end.
inline constexpr TFailureKind kFailureKinds[] = {
    TFailureKind::Locked,
    TFailureKind::NoPermission,
    TFailureKind::OpenFailed,
    TFailureKind::ReadFailed,
    TFailureKind::OutOfMemory,
    TFailureKind::BadValue,
    TFailureKind::ChangedOnDisk,
    TFailureKind::ReplacedOnDisk,
    TFailureKind::BackupFailed,
    TFailureKind::WriteRestored,
    TFailureKind::WriteNotRestored,
    TFailureKind::CloseFailed,
    TFailureKind::BesideFileRefused,
};
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kFailureKinds); ++i) {
            if (static_cast<std::size_t>(kFailureKinds[i]) != i + 1)
                return false;
        }
        return true;
    }(),
    "kFailureKinds lists every kind after None once, in the enum's order");

// The kind of the first failure of a run and its text, e.g. "cannot open "x": Permission denied".
struct TRunFailure {
    TFailureKind kind = TFailureKind::None;
    std::string reason;
    int code = 0;  // the errno value of the system call that failed; 0 when none did
    // A copy of the save as it was, kept for the user when the save could not be put back;
    // empty when there is none.
    std::string keptCopy = {};
    // Locked: the other processes seen holding the save open for writing (none when a lock
    // said so).
    std::vector<TFileWriter> writers{};
};

// The errno value of the file stream error being handled, when one is; else 0.
int HandledErrorCode();

// A failure of a run whose kind is known where it is thrown. Thrown while a file stream error
// is handled, it keeps that error's errno value unless given another.
class ERunFailure : public std::runtime_error {
public:
    ERunFailure(TFailureKind kind, const std::string& reason, int code = HandledErrorCode())
        : std::runtime_error(reason), kind_(kind), code_(code)
    {
    }
    // The save is in use: the processes that hold it open for writing.
    ERunFailure(std::vector<TFileWriter> writers, const std::string& reason)
        : std::runtime_error(reason), kind_(TFailureKind::Locked), code_(0), writers_(std::move(writers))
    {
    }
    TFailureKind kind() const { return kind_; }
    int code() const { return code_; }
    const std::string& keptCopy() const { return keptCopy_; }
    ERunFailure& WithKeptCopy(std::string path)
    {
        keptCopy_ = std::move(path);
        return *this;
    }
    const std::vector<TFileWriter>& writers() const { return writers_; }

private:
    TFailureKind kind_;
    int code_;
    std::string keptCopy_;
    std::vector<TFileWriter> writers_;
};

// The failure a run, an undo or a restore reports for this error: its kind, text, errno value,
// kept copy and writers.
TRunFailure FailureOf(const ERunFailure& error);

// The kind of a failed open from its errno value.
TFailureKind KindOfOpenError(int code);

}  // namespace arcsaga
