// What the user is told of a step an earlier run left open, and of what the recovery did.
#include "history/step_recovery.h"

namespace arcsaga {

namespace {

// Opens the message with the save's path and the interrupted action. The switch has no default; a
// value outside its cases reaches the empty string at the end.
std::string Head(const TPendingStep& step)
{
    const std::string save = "セーブデータ " + step.path + " の";
    switch (step.action) {
    case TChangeAction::Change: return "前回、" + save + "変更が途中で止まりました。";
    case TChangeAction::Undo: return "前回、" + save + "「元に戻す」が途中で止まりました。";
    case TChangeAction::Restore: return "前回、" + save + "バックアップからの復元が途中で止まりました。";
    }
    return std::string();
}

// What the kept copy holds, as the user knows it.
std::string StateBefore(TChangeAction action)
{
    // Change and undo share one wording; only a restore's copy is described as the game's latest
    // progress.
    return action == TChangeAction::Restore ? "復元前のセーブデータ（ゲームの最新の進行）"
                                            : "変更前のセーブデータ";
}

// Chooses by how the recovery ended first, then by the step's action where the wording differs. An
// empty backup or keptCopy in the recovery drops the sentence part that would name it.
std::string Body(const TRecovery& recovery)
{
    const TPendingStep& step = recovery.step;
    switch (recovery.end) {
    case TRecoveryEnd::Finished:
        switch (step.action) {
        case TChangeAction::Change:
            return recovery.backup.empty()
                       ? "変更は書き込まれていました。変更履歴に記録しました。"
                       : "変更は書き込まれていました。変更前のセーブデータを " + recovery.backup +
                             " としてバックアップにし、変更履歴に記録しました。";
        case TChangeAction::Undo: return "元の値は書き込まれていました。変更履歴に記録しました。";
        case TChangeAction::Restore:
            // A finished restore has swapped the two files, so the state before it is found at
            // step.backupPath, and restoring again brings it back.
            return "セーブデータはバックアップの状態に戻っています。" + StateBefore(step.action) + "は " +
                   step.backupPath + " にあります（もう一度復元すると戻ります）。" +
                   (recovery.backup.empty()
                        ? std::string()
                        : step.copyPath + " をバックアップ " + recovery.backup + " にしました。");
        }
        break;
    case TRecoveryEnd::TakenBack:
        // Names step.copyPath unconditionally, so this end needs a step that made a copy. The
        // std::string is required: the conditional yields a plain char pointer, which cannot be
        // added to a literal.
        return (step.action == TChangeAction::Restore ? "セーブデータとバックアップは復元前のままです。"
                                                      : "セーブデータは変更前のままです。") +
               std::string("途中で作った ") + step.copyPath + "（セーブデータと同じ内容）を消しました。";
    case TRecoveryEnd::NothingDone:
        return step.action == TChangeAction::Restore ? "セーブデータとバックアップは復元前のままです。"
                                                     : "セーブデータは変わっていません。";
    case TRecoveryEnd::LeftAlone:
        return "その後セーブデータが書き換えられていたか、なくなっていたため、ファイルには手を付けていません"
               "。" +
               (recovery.keptCopy.empty() ? std::string()
                                          : StateBefore(step.action) + "は " + recovery.keptCopy +
                                                " に残しています（このプログラムが消すことはありません）。");
    }
    return std::string();
}

}  // namespace

std::string RecoveryText(const TRecovery& recovery)
{
    std::string text = Head(recovery.step) + "\n" + Body(recovery);
    // Independent of the end reached: even a finished step can carry a problem, added as a third
    // line.
    if (!recovery.problem.empty())
        text += "\n途中でエラーが発生しました: " + recovery.problem;
    return text;
}

}  // namespace arcsaga
