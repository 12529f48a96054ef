// Why a search-and-patch run failed: a kind the screens can explain, and the text for logs.
#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>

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
};

// Every kind a failed run can have (all but None), in the order above; whatever walks the kinds
// takes them from here. A new kind goes into both, at the end.
inline constexpr TFailureKind kFailureKinds[] = {
    TFailureKind::Locked,        TFailureKind::NoPermission,     TFailureKind::OpenFailed,
    TFailureKind::ReadFailed,    TFailureKind::OutOfMemory,      TFailureKind::BadValue,
    TFailureKind::ChangedOnDisk, TFailureKind::ReplacedOnDisk,   TFailureKind::BackupFailed,
    TFailureKind::WriteRestored, TFailureKind::WriteNotRestored, TFailureKind::CloseFailed,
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
};

// A failure of a run whose kind is known where it is thrown.
class ERunFailure : public std::runtime_error {
public:
    ERunFailure(TFailureKind kind, const std::string& reason) : std::runtime_error(reason), kind_(kind) {}
    TFailureKind kind() const { return kind_; }

private:
    TFailureKind kind_;
};

// The kind of a failed open from its errno value.
TFailureKind KindOfOpenError(int code);

}  // namespace arcsaga
