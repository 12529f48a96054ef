// Reason and remedy of each failure kind, as the closing message shows them.
#include "patch/failure_advice.h"

namespace arcsaga {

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
    }
    return "";
}

}  // namespace arcsaga
