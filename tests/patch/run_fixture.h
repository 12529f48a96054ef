// A fixture for search-and-patch runs: a private folder, a save file in it, a scripted UI.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "patch/failure_advice.h"
#include "patch/record_kind.h"
#include "patch/record_layout.h"
#include "patch/search_run.h"
#include "savefile/file_paths.h"
#include "save_files.h"
#include "scripted_search_ui.h"

namespace arcsaga::test {

inline const std::vector<int> kStatusValues = {50, 60, 70, 80, 90, 500, 95};
inline const std::vector<int> kNewStatusValues = {100, 1, 0, 99, 42, 1000, 7};
inline const std::vector<int> kNationalValues = {1234, 500, 600, 700};
inline const std::vector<int> kNewNationalValues = {9999, 0, 999, 1};

// The values a test of every kind searches for and changes to, from the kind's field ranges.
inline std::vector<int> SearchValuesOf(const TRecordKind& kind)
{
    return SampleValues(kind.layout);
}
inline std::vector<int> NewValuesOf(const TRecordKind& kind)
{
    return OtherSampleValues(kind.layout);
}

inline std::string Closing(const std::string& message)
{
    return "Closing " + message + "|ファイル書き換え処理|Information";
}
inline const std::string kChangedMessage = "書き換え処理は正常に終了しました。";
inline const std::string kAbortedMessage = "書き換え処理は中止されました。";
inline const std::string kFailedMessage = "書き換え処理でエラーが発生しました。";
inline const std::string kNotFoundMessage = "書き換え箇所が見つかりませんでした。";

class RunFixture : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedSearchUi ui;
    const std::string save = folder.File("save.dat");
    const std::string backup = save + ".bak";

    // Writes the save file and runs on it, with a plain run or the one given.
    std::optional<TSearchOutcome> RunOn(const TRecordKind& kind, const Bytes& bytes,
                                        const std::vector<int>& values, TSearchRun* run = nullptr)
    {
        WriteBytes(save, bytes);
        return RunAgain(kind, values, run);
    }
    std::optional<TSearchOutcome> RunAgain(const TRecordKind& kind, const std::vector<int>& values,
                                           TSearchRun* run = nullptr)
    {
        TSearchRun plain(ui);
        TSearchRun& used = run ? *run : plain;
        const std::optional<TSearchOutcome> outcome = used.Run(kind, save, values);
        failure = used.LastFailure();
        return outcome;
    }

    bool BackupExists() const { return IsRegularFile(backup); }

    // The closing message of a change: the changed text, then where the backup is; no undo is
    // offered, since these runs keep no history.
    std::string ChangedClosing() const
    {
        return Closing(kChangedMessage + "\n" + ChangedBackupLine(backup, false));
    }
    // The closing message of a run failed for that kind of reason: the failure text, the kind's
    // line naming this save or its backup (with the system's reason the run met), the warning icon.
    std::string FailedClosing(TFailureKind kind) const
    {
        TRunFailure expected = failure;
        expected.kind = kind;
        return "Closing 書き換え処理でエラーが発生しました。\n" + FailureLine(expected, {save, backup}) +
               "|ファイル書き換え処理|Warning";
    }

    // The last run's failure; its reason is printed beside a failed check.
    TRunFailure failure;
};

}  // namespace arcsaga::test
