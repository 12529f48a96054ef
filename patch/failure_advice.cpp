// Reason and remedy of each failure kind, as the closing message shows them.
#include "patch/failure_advice.h"

#include <cerrno>

#include "patch/search_outcome.h"
#include "savefile/errno_text.h"

namespace arcsaga {

// Turns a failure kind into the Japanese text of the closing message, either as one fixed sentence
// or as a fuller line naming the file and the system's reason. FailureLine picks the wording by
// kind and joins it from small pieces (a quoted path, the errno sentence, the list of writers),
// each of which is empty when its fact is not known. Kinds that have no wording there fall back to
// the fixed sentence, so a new kind needs a case here first. Nothing is stored between calls.
const char* FailureAdvice(TFailureKind kind)
{
    switch (kind) {
    case TFailureKind::None: return "";
    case TFailureKind::Locked:
        return "ゲームなどほかのプログラムがファイルを使用中です。そのプログラムを終了してから、もう一度検索"
               "してください。";
    case TFailureKind::NoPermission:
        return "ファイルに書き込む権限がありません。ファイルの権限や読み取り専用の設定を確認してください。";
    case TFailureKind::OpenFailed: return "ファイルを開けませんでした。ファイルは変更していません。";
    case TFailureKind::ReadFailed:
        return "ファイルを最後まで読み込めませんでした。ファイルは変更していません。";
    case TFailureKind::OutOfMemory:
        return "メモリが足りません。ほかのプログラムを終了してから、もう一度検索してください。";
    case TFailureKind::BadValue: return "入力された値が正しくありません。ファイルは変更していません。";
    case TFailureKind::ChangedOnDisk:
        return "編集中にゲームなどがファイルを書き換えました。ファイルは変更していません。もう一度検索してく"
               "ださい。";
    case TFailureKind::ReplacedOnDisk:
        return "編集中にファイルが別のファイルに置き換えられました。ファイルは変更していません。もう一度検索"
               "してください。";
    case TFailureKind::BackupFailed:
        return "バックアップを作成できませんでした（ディスクの空き容量などを確認してください）。ファイルは変"
               "更していません。";
    case TFailureKind::WriteRestored:
        return "書き込みに失敗したため、元のデータを書き戻しました。ファイルは変更前のままです。";
    case TFailureKind::WriteNotRestored:
        return "書き込みに失敗し、元に戻すこともできませんでした。バックアップ（.bak）から復元してください。";
    case TFailureKind::CloseFailed:
        return "ファイルを閉じるときにエラーが発生しました。変更が保存されたか確認してください。";
    case TFailureKind::BesideFileRefused:
        return "セーブデータの横のファイルがこのプログラムの作ったものとは限らないため、使いませんでした。"
               "ファイルは変更していません。";
    }
    // Reached only by a value that is none of the listed kinds. With no default label, a compiler
    // that warns about unhandled enumerators can point at a kind added later.
    return "";
}

namespace {

// 「「path」」 after a word, or nothing when the path is not known.
std::string Named(const std::string& path)
{
    // An empty path drops the brackets too, so the sentence around it still reads:
    // 「ファイルを開けませんでした」.
    return path.empty() ? std::string() : "「" + path + "」";
}

// 「（wineserver、PID 4242）」: the programs seen holding the save open for writing, or nothing
// when a lock said it is in use.
std::string WritersNote(const std::vector<TFileWriter>& writers)
{
    if (writers.empty())
        return std::string();
    std::string note = "（";
    for (std::size_t i = 0; i < writers.size(); ++i) {
        // The mark goes between entries only: two writers give 「（a、PID 10／b、PID 20）」.
        if (i > 0)
            note += "／";
        note += writers[i].program + "、PID " + std::to_string(writers[i].pid);
    }
    return note + "）";
}

}  // namespace

// The errno value serves as a tag for what was found. Each clause ends without a full stop because
// FailureLine goes on with 「ため、」 right after it.
std::string BesideFileReason(int code)
{
    switch (code) {
    case ELOOP: return "シンボリックリンクである";
    case EMLINK: return "ほかの名前（ハードリンク）を持つ";
    case EPERM: return "ほかのユーザーのファイルである";
    case ESTALE: return "確かめた後で別のファイルに置き換えられた";
    // Also takes 0 and any errno value not listed above.
    default: return "通常のファイルではない";
    }
}

std::string Reason(int code)
{
    // The full stop belongs to the piece, so callers can put it between two whole sentences and
    // code 0 leaves no stray mark.
    return code == 0 ? std::string() : "理由：" + ErrnoText(code) + "。";
}

std::string FailureLine(const TRunFailure& failure, const TFailurePlaces& places)
{
    const std::string save = Named(places.save);
    const std::string backup = Named(places.backup);
    const std::string reason = Reason(failure.code);
    switch (failure.kind) {
    case TFailureKind::Locked:
        return "ゲームなどほかのプログラムがファイル" + save + "を使用中です" + WritersNote(failure.writers) +
               "。そのプログラムを終了してから、もう一度検索してください。";
    case TFailureKind::NoPermission:
        return "ファイル" + save + "に書き込む権限がありません。" + reason +
               "ファイルの権限や読み取り専用の設定を確認してください。";
    case TFailureKind::OpenFailed:
        return "ファイル" + save + "を開けませんでした。" + reason + "ファイルは変更していません。";
    case TFailureKind::ReadFailed:
        return "ファイル" + save + "を最後まで読み込めませんでした。" + reason +
               "ファイルは変更していません。";
    case TFailureKind::BackupFailed:
        // Without an errno value there is no reason to show, so the line suggests checking the
        // disk space instead. With one, such as EISDIR, the reason sentence takes that hint's
        // place.
        if (failure.code == 0)
            return "バックアップ" + backup +
                   "を作成できませんでした（ディスクの空き容量などを確認してください）。ファイルは変更してい"
                   "ません。";
        return "バックアップ" + backup + "を作成できませんでした。" + reason + "ファイルは変更していません。";
    case TFailureKind::WriteRestored:
        return "書き込みに失敗したため、元のデータを書き戻しました。" + reason +
               "ファイルは変更前のままです。";
    case TFailureKind::WriteNotRestored:
        // When a copy of the save from before the write was kept, the user is sent to that copy;
        // the backup is named only when there is none.
        if (!failure.keptCopy.empty())
            return "書き込みに失敗し、元に戻すこともできませんでした。" + reason +
                   "書き込む前のセーブデータを" + Named(failure.keptCopy) + "に残しました。このファイルを" +
                   save + "に戻してください。";
        return "書き込みに失敗し、元に戻すこともできませんでした。" + reason + "バックアップ" + backup +
               "から復元してください。";
    case TFailureKind::CloseFailed:
        return "ファイル" + save + "を閉じるときにエラーが発生しました。" + reason +
               "変更が保存されたか確認してください。";
    case TFailureKind::BesideFileRefused:
        return "バックアップ" + backup + "は" + BesideFileReason(failure.code) +
               "ため、このプログラムの作ったものとは限りません。使わずにそのままにしました。ファイルは変更し"
               "ていま"
               "せん。";
    // Kinds whose text names no file, such as OutOfMemory or ChangedOnDisk, use the fixed
    // sentence.
    default: return FailureAdvice(failure.kind);
    }
}

std::string ChangeProblemLine(const TRunFailure& problem, const TFailurePlaces& places)
{
    // Opens with 「ただし」 because the change itself stands; only the backup's place on disk is in
    // doubt.
    return "ただし、バックアップ" + Named(places.backup) + "の置き場所をディスクに書き込めませんでした。" +
           Reason(problem.code) + "念のため、バックアップがあるか確かめてください。";
}

std::string MissingFileLine(const std::string& path)
{
    // An empty path means no save was chosen, which is a different message from a chosen save that
    // has gone.
    if (path.empty())
        return kNoFileChosenLine;
    return "選ばれたファイル" + Named(path) + "は、もうありません。";
}

}  // namespace arcsaga
