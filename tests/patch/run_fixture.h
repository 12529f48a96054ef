// A fixture for search-and-patch runs: a private folder, a save file in it, a scripted UI.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "patch/record_layout.h"
#include "patch/search_run.h"
#include "save_files.h"
#include "scripted_search_ui.h"

namespace arcsaga::testing {

inline const std::vector<int> kStatusValues = {50, 60, 70, 80, 90, 500, 95};
inline const std::vector<int> kNewStatusValues = {100, 1, 0, 99, 42, 1000, 7};
inline const std::vector<int> kNationalValues = {1234, 500, 600, 700};
inline const std::vector<int> kNewNationalValues = {9999, 0, 999, 1};

inline std::string Closing(const std::string& message) {
    return "ShowMessage " + message + "|ファイル書き換え処理|Information";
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
    std::optional<TSearchOutcome> RunOn(const TRecordLayout& layout, const Bytes& bytes,
                                        const std::vector<int>& values, TSearchRun* run = nullptr) {
        WriteBytes(save, bytes);
        return RunAgain(layout, values, run);
    }
    std::optional<TSearchOutcome> RunAgain(const TRecordLayout& layout, const std::vector<int>& values,
                                           TSearchRun* run = nullptr) {
        TSearchRun plain(ui);
        TSearchRun& used = run ? *run : plain;
        const std::optional<TSearchOutcome> outcome = used.Run(layout, save, values);
        lastError = used.LastError();
        return outcome;
    }

    bool BackupExists() const { return IsRegularFile(backup); }

    std::string lastError;
};

}  // namespace arcsaga::testing
