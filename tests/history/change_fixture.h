// A save with one status record, the program's history, and the three kinds of change made as
// the program makes them: a change through the real run, an undo and a restore as 変更履歴 does.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "history/change_history.h"
#include "history/history_change_log.h"
#include "history/history_operations.h"
#include "patch/record_kind.h"
#include "patch/run_fixture.h"
#include "savefile/backup_names.h"
#include "savefile/save_identity.h"
#include "patch/search_run.h"
#include "savefile/file_paths.h"

namespace arcsaga::test {

inline constexpr std::size_t kAt = 3000;       // the record's place in the fixture's save
inline constexpr std::size_t kGameByte = 100;  // a byte far from the record that the game rewrites

class ChangeFixture : public ::testing::Test {
protected:
    TempFolder folder;
    TChangeHistory history{folder.File("history.sqlite3")};
    const std::string save = folder.File("avsave01.dat");
    const std::string backup = save + ".bak";

    // The save with the record holding values.
    static Bytes SaveWith(const std::vector<int>& values)
    {
        return Image(8192, {{StatusKind(), kAt, values}});
    }

    // Changes the record from one set of values to another through the real run, on the save
    // chosen by `path`; the run's failure, kind None when it changed.
    TRunFailure Change(const std::vector<int>& from, const std::vector<int>& to,
                       TFileOperations* files = nullptr, const std::string& path = std::string())
    {
        ScriptedSearchUi ui;
        ui.answers = {ScriptedSearchUi::Change(to)};
        THistoryChangeLog log(history);
        TSearchRun run(ui, &log, files ? *files : RealFileOperations());
        const std::optional<TSearchOutcome> outcome = run.Run(StatusKind(), path.empty() ? save : path, from);
        if (!outcome)
            return {TFailureKind::OpenFailed, "the run did not start"};
        if (*outcome != TSearchOutcome::soChanged && run.LastFailure().kind == TFailureKind::None)
            return {TFailureKind::BadValue, "the run ended without a change: " + ui.calls.back()};
        return run.LastFailure();
    }

    TOperationResult Undo(const TChangeEntry& entry, TFileOperations& files = RealFileOperations())
    {
        return UndoChange(history, entry, files);
    }
    TOperationResult Restore(TFileOperations& files = RealFileOperations(),
                             const std::string& path = std::string())
    {
        return RestoreFromBackup(history, ResolveSaveIdentity(path.empty() ? save : path), files);
    }

    // The save's entries, newest first, as 変更履歴 lists them for the save chosen by path.
    std::vector<TChangeEntry> Entries(const std::string& path = std::string())
    {
        const auto listed = history.List(ResolveSaveIdentity(path.empty() ? save : path));
        EXPECT_TRUE(listed.ok()) << listed.error();
        return listed.ok() ? listed.value() : std::vector<TChangeEntry>{};
    }
    // The newest entry of the save.
    TChangeEntry Newest()
    {
        const std::vector<TChangeEntry> entries = Entries();
        return entries.empty() ? TChangeEntry{} : entries.front();
    }
};

// The game saves: it writes the whole file anew under another name and renames it over the save
// (a new inode), with one byte far from the record changed.
inline void GameSavesByRename(const std::string& path, std::size_t at)
{
    Bytes bytes = ReadBytes(path);
    bytes.at(at) ^= 0x5A;
    const std::string fresh = path + ".game-tmp";
    WriteBytes(fresh, bytes);
    RenameFile(fresh, path);
}

}  // namespace arcsaga::test
