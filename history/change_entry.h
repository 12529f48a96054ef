// One entry of the change history: what was written where, when, and the bytes before and after.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace arcsaga {

// What an entry records: a change of a record, an undo of an earlier entry, a restore from backup.
enum class TChangeAction { Change, Undo, Restore };

// The key an action is stored under ("change", "undo", "restore"), and back; nullopt if unknown.
const char* ActionKey(TChangeAction action);
std::optional<TChangeAction> ActionOfKey(const std::string& key);

// Which file a save was: device and inode, and its size, at the time of the entry.
struct TFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;

    bool operator==(const TFileIdentity&) const = default;
};

// The identity of a file from its stat (st_dev, st_ino, st_size).
TFileIdentity IdentityOf(const struct stat& st);
// A stat's modification time in nanoseconds since the epoch.
std::int64_t ModifiedNsOf(const struct stat& st);

// What an entry of the history and a step still under way both say of one write: the save, the
// record, its bytes before and after, and the entries it refers to.
struct TRecordWrite {
    TChangeAction action = TChangeAction::Change;
    std::string path;        // the save's real absolute path, links followed
    std::string chosenPath;  // the path the user chose it by; empty if not known
    // The record kind's key, e.g. "national", "status"; a restore has none (entries of the first
    // program say "file").
    std::string kind;
    std::int64_t offset = 0;               // of the record in the save
    std::vector<std::uint8_t> before;      // the bytes at offset before the write
    std::vector<std::uint8_t> after;       // the bytes written there; as long as before
    std::optional<std::int64_t> undoneId;  // for an undo: the entry it takes back
    // For a restore: the entry whose "before" the backup held, when the history knew it.
    std::optional<std::int64_t> backupOfId;

    bool operator==(const TRecordWrite&) const = default;
};

struct TChangeEntry : TRecordWrite {
    std::int64_t id = 0;                         // given by the history when recorded
    std::chrono::system_clock::time_point when;  // UTC, as the system clock gives it
    TFileIdentity file;                          // the save at the time of the entry
    std::optional<std::int64_t> modifiedNs;      // the save's modification time after the write
    // Whether the backup beside the save was, after this entry, the save as it was before it
    // (a change and a restore make it so; an undo leaves the backup alone), and which file that
    // backup was, when known.
    bool madeBackup = false;
    std::optional<TFileIdentity> backupFile;

    bool operator==(const TChangeEntry&) const = default;
};

// The entry's time in the local time zone, "YYYY-MM-DD HH:MM:SS".
std::string LocalDateTimeText(std::chrono::system_clock::time_point when);

}  // namespace arcsaga
