// The outcome of a run from its flags, and the closing message of each outcome.
#include "patch/search_outcome.h"

namespace arcsaga {

// Reduces a run's flags to one outcome and supplies the Japanese closing text for it; the search
// run also calls OutcomeOf before writing, and only soChanged lets the write go ahead.
TSearchOutcome OutcomeOf(const TRunFlags& flags)
{
    if (flags.failed)
        return TSearchOutcome::soFailed;
    // A cancel during the backup copy arrives with changed already set, so this test must precede
    // the one for changed.
    if (flags.aborted)
        return TSearchOutcome::soAborted;
    if (flags.unchanged)
        return TSearchOutcome::soUnchanged;
    if (flags.changed)
        return TSearchOutcome::soChanged;
    // Also reached when matches were found but all skipped; SkippedMatchesLine then tells the two
    // cases apart.
    return TSearchOutcome::soNotFound;
}

namespace {
constexpr const char* kFailedMessage = "書き換え処理でエラーが発生しました。";
}  // namespace

const char* OutcomeMessage(TSearchOutcome outcome)
{
    switch (outcome) {
    case TSearchOutcome::soFailed: return kFailedMessage;
    case TSearchOutcome::soAborted: return "書き換え処理は中止されました。";
    case TSearchOutcome::soChanged: return "書き換え処理は正常に終了しました。";
    case TSearchOutcome::soUnchanged: return "値に変更がないため、ファイルは書き換えていません。";
    case TSearchOutcome::soNotFound: return "書き換え箇所が見つかりませんでした。";
    }
    return kFailedMessage;  // not reached: every outcome is listed above
}

std::string ChangedBackupLine(const std::string& backupPath, bool undoable)
{
    const std::string where = "変更前のデータは " + backupPath + " にあります。";
    // The menu hint appears only if the history recorded the change.
    return undoable ? where + "「File(&F)」の「変更履歴(&R)...」でこの変更を元に戻せます。" : where;
}

std::string SkippedMatchesLine(std::size_t count)
{
    return "見つかった " + std::to_string(count) + " 箇所は、すべてスキップしたため変更していません。";
}

}  // namespace arcsaga
