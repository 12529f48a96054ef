// Tests of histories written by the first version of the program: migrated when they can be
// written, read as they are when they cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "history/change_history.h"
#include "history/history_schema.h"
#include "history/sqlite_db.h"
#include "history_fixture.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Failures;
using test::ReadBytes;
using test::RunAsPlainUser;
using test::SampleEntry;
using test::TempFolder;

// The history file exactly as the first version of the program made and filled it: schema
// version 1, a change, its undo and a restore of the whole file (kind "file").
void WriteFirstVersionHistory(const std::string& path)
{
    TSqliteDb db(path);
    db.Exec(R"sql(
CREATE TABLE changes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    at_ns INTEGER NOT NULL,
    path TEXT NOT NULL,
    device INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    size INTEGER NOT NULL,
    kind TEXT NOT NULL,
    record_offset INTEGER NOT NULL,
    bytes_before BLOB NOT NULL,
    bytes_after BLOB NOT NULL,
    action_key TEXT NOT NULL CHECK (action_key IN ('change', 'undo', 'restore')),
    undone_id INTEGER REFERENCES changes (id),
    CHECK (length(bytes_before) = length(bytes_after)),
    CHECK (action_key <> 'undo' OR undone_id IS NOT NULL)
);
CREATE INDEX changes_by_path ON changes (path, id);
INSERT INTO changes VALUES (1, 1797743700000000001, '/saves/SAVE.DAT', 2049, 131, 4096, 'status', 1000,
    x'0102', x'0304', 'change', NULL);
INSERT INTO changes VALUES (2, 1797743800000000002, '/saves/SAVE.DAT', 2049, 131, 4096, 'status', 1000,
    x'0304', x'0102', 'undo', 1);
INSERT INTO changes VALUES (3, 1797743900000000003, '/saves/SAVE.DAT', 2049, 131, 4096, 'file', 0,
    x'', x'', 'restore', NULL);
PRAGMA user_version = 1;
)sql");
}

// The same file as the second version of the program left it after migrating it: schema version
// 2, with the columns that version added.
void WriteSecondVersionHistory(const std::string& path)
{
    WriteFirstVersionHistory(path);
    TSqliteDb db(path);
    db.Exec(R"sql(
ALTER TABLE changes ADD COLUMN chosen_path TEXT;
ALTER TABLE changes ADD COLUMN modified_ns INTEGER;
ALTER TABLE changes ADD COLUMN made_backup INTEGER NOT NULL DEFAULT 0;
ALTER TABLE changes ADD COLUMN backup_device INTEGER;
ALTER TABLE changes ADD COLUMN backup_inode INTEGER;
ALTER TABLE changes ADD COLUMN backup_of_id INTEGER REFERENCES changes (id);
UPDATE changes SET made_backup = 1;
CREATE INDEX changes_by_chosen_path ON changes (chosen_path, id);
PRAGMA user_version = 2;
)sql");
}

int UserVersion(const std::string& path)
{
    TSqliteDb db(path, TSqliteDb::Access::ReadOnly);
    TSqliteStatement query(db, "PRAGMA user_version");
    query.Step();
    return static_cast<int>(query.Int(0));
}

// What every first-version entry must read as, migrated or not: its own fields, no chosen path
// or time, and a backup made by it (every write of the first program replaced the backup).
std::string CheckFirstVersionEntries(TChangeHistory& history)
{
    Failures f;
    const auto listed = history.List(TSaveIdentity{"/saves/SAVE.DAT", "/saves/SAVE.DAT", 0, 0, false});
    f.Expect(listed.ok(), "listed: " + listed.error());
    if (!listed.ok())
        return f.text();
    const std::vector<TChangeEntry>& entries = listed.value();
    f.Expect(entries.size() == 3, "three entries");
    if (entries.size() != 3)
        return f.text();
    f.Expect(entries[0].action == TChangeAction::Restore && entries[1].action == TChangeAction::Undo &&
                 entries[2].action == TChangeAction::Change,
             "newest first, each with its action");
    f.Expect(entries[1].undoneId == 1, "the undo names its change");
    f.Expect(entries[2].file == TFileIdentity{2049, 131, 4096}, "the identity");
    f.Expect(entries[2].before == Bytes{1, 2} && entries[2].after == Bytes{3, 4}, "the bytes");
    for (const TChangeEntry& entry : entries) {
        f.Expect(entry.chosenPath.empty() && !entry.modifiedNs && !entry.backupFile && !entry.backupOfId,
                 "nothing the first program did not keep");
        f.Expect(entry.madeBackup, "each made the backup of its time");
    }
    return f.text();
}

// Catches a history of the first program that is refused, moved aside or misread after the
// schema grew, and a migration that is not kept.
TEST(HistoryMigrationTest, AFirstVersionHistoryIsMigratedAndKeepsEveryEntry)
{
    TempFolder folder;
    const std::string path = folder.File("history.sqlite3");
    WriteFirstVersionHistory(path);

    TChangeHistory history(path);
    ASSERT_TRUE(history.IsAvailable()) << history.UnavailableReason();
    EXPECT_FALSE(history.IsReadOnly());
    EXPECT_FALSE(history.TakeNotice()) << "a migration is nothing to tell";
    EXPECT_EQ(CheckFirstVersionEntries(history), "");
    EXPECT_EQ(UserVersion(path), kHistorySchemaVersion);

    const TChangeEntry entry = SampleEntry("/saves/SAVE.DAT", 9);
    const auto id = history.Record(entry);
    ASSERT_TRUE(id.ok()) << id.error();
    TChangeHistory reopened(path);
    const auto found = reopened.Find(id.value());
    ASSERT_TRUE(found.ok() && found.value().has_value());
    TChangeEntry expected = entry;
    expected.id = id.value();
    EXPECT_EQ(*found.value(), expected) << "the new columns keep what they are given";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"history.sqlite3"})) << "nothing moved aside";
}

// A history file the user may only read (mode 0444, as a copy from a backup medium often is) is
// opened read only: its entries are listed, new ones are refused with the reason, the user is
// told, and the file stays as it was, unmigrated (a fault would move it aside, so that every
// earlier change vanished from 変更履歴). Run as a plain user: root may write any file.
TEST(HistoryMigrationTest, AReadOnlyHistoryIsListedAsItIsAndNeverMovedAside)
{
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms(0777));  // the plain user may pass and could move files
    const std::string path = folder.File("history.sqlite3");
    WriteFirstVersionHistory(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const Bytes original = ReadBytes(path);

    const std::string failures = RunAsPlainUser([&] {
        Failures f;
        TChangeHistory history(path);
        f.Expect(history.IsAvailable() && history.IsReadOnly(), "read only: " + history.UnavailableReason());
        const auto notice = history.TakeNotice();
        f.Expect(notice && notice->kind == THistoryNoticeKind::ReadOnly && !notice->reason.empty(),
                 "the user is told, with the reason");
        f.Expect(!history.TakeNotice(), "once");
        const auto recorded = history.Record(SampleEntry("/saves/SAVE.DAT", 9));
        f.Expect(!recorded.ok() && !recorded.error().empty(), "a new entry is refused with a reason");
        return f.text() + CheckFirstVersionEntries(history);
    });
    EXPECT_EQ(failures, "");
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"history.sqlite3"}));
}

// Catches a second-version history that is refused or misread after the schema grew, and
// pending steps that do not survive a reopening whole, or that an entry's record does not end
// (the next start would then finish a step that had ended).
TEST(HistoryMigrationTest, ASecondVersionHistoryIsMigratedAndKeepsPendingStepsUntilTheyEnd)
{
    TempFolder folder;
    const std::string path = folder.File("history.sqlite3");
    WriteSecondVersionHistory(path);

    TChangeHistory history(path);
    ASSERT_TRUE(history.IsAvailable() && !history.IsReadOnly()) << history.UnavailableReason();
    EXPECT_FALSE(history.TakeNotice()) << "a migration is nothing to tell";
    EXPECT_EQ(CheckFirstVersionEntries(history), "");
    EXPECT_EQ(UserVersion(path), kHistorySchemaVersion);

    TPendingStep restore;
    restore.when = std::chrono::system_clock::time_point(std::chrono::seconds(1797744000));
    restore.action = TChangeAction::Restore;
    restore.path = "/saves/SAVE.DAT";
    restore.chosenPath = "/games/link/SAVE.DAT";
    restore.file = TFileIdentity{2049, 131, 4096};
    restore.copyPath = "/saves/SAVE.DAT.before-restore-20261221-061500";
    restore.backupPath = "/saves/SAVE.DAT.bak";
    restore.backupFile = TFileIdentity{2049, 132, 0};
    restore.backupOfId = 1;
    TPendingStep undo;
    undo.when = restore.when;
    undo.action = TChangeAction::Undo;
    undo.path = "/saves/SAVE.DAT";
    undo.file = TFileIdentity{2049, 131, 4096};
    undo.kind = "status";
    undo.offset = 1000;
    undo.before = Bytes{3, 4};
    undo.after = Bytes{1, 2};
    undo.undoneId = 1;
    undo.backupPath = "/saves/SAVE.DAT.bak";
    for (TPendingStep* step : {&restore, &undo}) {
        const auto id = history.BeginStep(*step);
        ASSERT_TRUE(id.ok()) << id.error();
        step->id = id.value();
    }

    TChangeHistory reopened(path);
    const auto pending = reopened.PendingSteps();
    ASSERT_TRUE(pending.ok()) << pending.error();
    EXPECT_EQ(pending.value(), (std::vector<TPendingStep>{restore, undo})) << "whole, oldest first";

    // A restore recorded with its kept copy apart stays open and names its entry; an entry
    // recorded for the undo ends the undo's step in the same transaction.
    const auto restoreEntry = reopened.Record(SampleEntry("/saves/SAVE.DAT", 9), restore.id, true);
    ASSERT_TRUE(restoreEntry.ok()) << restoreEntry.error();
    ASSERT_TRUE(reopened.Record(SampleEntry("/saves/SAVE.DAT", 10), undo.id).ok());
    restore.entryId = restoreEntry.value();
    EXPECT_EQ(reopened.PendingSteps().value(), (std::vector<TPendingStep>{restore}));
    ASSERT_TRUE(reopened.EndStep(restore.id).ok());
    EXPECT_TRUE(reopened.PendingSteps().value().empty());
    EXPECT_EQ(reopened.List(TSaveIdentity{"/saves/SAVE.DAT", "/saves/SAVE.DAT", 0, 0, false}).value().size(),
              5u);
}

}  // namespace
}  // namespace arcsaga::test
