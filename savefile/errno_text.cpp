// Japanese texts for the errno values a file operation meets on a user's machine.
#include "savefile/errno_text.h"

#include <cerrno>
#include <cstring>

namespace arcsaga {

namespace {

// Turns an errno value into a Japanese reason followed by the error's symbolic name in full-width
// brackets. ErrnoText looks the value up in a fixed table and falls back to strerror, so a value
// without an entry still gets a message.
struct TErrorText {
    int error;
    const char* text;
};

const TErrorText kTexts[] = {
    {EACCES, "アクセス権がありません"},
    {EPERM, "この操作は許可されていません"},
    {ENOENT, "ファイルまたはフォルダがありません"},
    {ENOTDIR, "パスの途中にフォルダではないものがあります"},
    {EISDIR, "ファイルの場所にフォルダがあります"},
    {EROFS, "読み取り専用のファイルシステムです"},
    {ENOSPC, "ディスクに空きがありません"},
    {EDQUOT, "ディスク使用量の上限に達しています"},
    {ENAMETOOLONG, "パスが長すぎます"},
    {ELOOP, "シンボリックリンクが多すぎるか、リンクをたどれません"},
    {EIO, "入出力エラーが発生しました"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "システム全体で開いているファイルが多すぎます"},
    {EBUSY, "使用中です"},
    {ETXTBSY, "使用中です"},
    {EEXIST, "同じ名前のものがすでにあります"},
    {ENOLCK, "ロックを使えません"},
    {EWOULDBLOCK, "ほかのプログラムが使用中です"},
};

}  // namespace

std::string ErrnoText(int error)
{
    // Null for a value the C library has no name for; the number then fills the brackets.
    // EWOULDBLOCK equals EAGAIN on Linux, so its text ends in （EAGAIN）.
    const char* name = strerrorname_np(error);
    const std::string suffix = "（" + (name != nullptr ? std::string(name) : std::to_string(error)) + "）";
    for (const TErrorText& known : kTexts) {
        if (known.error == error)
            return known.text + suffix;
    }
    return std::strerror(error) + suffix;
}

}  // namespace arcsaga
