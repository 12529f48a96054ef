// The history's texts: states, kinds, changes and the two questions.
#include "history/entry_text.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>

#include "history/change_summary.h"
#include "savefile/file_paths.h"
#include "savefile/file_stream.h"

namespace arcsaga {

namespace {

constexpr const char* kSavedAgainLine =
    "この変更の後、セーブデータは保存し直されています。記録の値は変更したときのままなので、元に戻せます。";

// "1,234".
std::string GroupedDigits(std::int64_t value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    // A char, not the text ",": GCC 12 warns falsely of -Wrestrict on that insert at -O3.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return value < 0 ? "-" + digits : digits;
}

const TChangeEntry* FindEntry(const std::vector<TChangeEntry>& all, std::optional<std::int64_t> id)
{
    if (!id)
        return nullptr;
    // The history lists newest first, by id: found by halves there, row by row in any other order.
    const auto near =
        std::lower_bound(all.begin(), all.end(), *id,
                         [](const TChangeEntry& e, std::int64_t wanted) { return e.id > wanted; });
    if (near != all.end() && near->id == *id)
        return &*near;
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const TChangeEntry& e) { return e.id == *id; });
    return found == all.end() ? nullptr : &*found;
}

// 「2026-12-20 05:13:10 の国力（0x0001A2F4）の変更」, 「… の復元」.
std::string EntryName(const TChangeEntry& entry)
{
    const std::string when = LocalDateTimeText(entry.when) + " の";
    switch (entry.action) {
    case TChangeAction::Restore: return when + "復元";
    case TChangeAction::Undo:
        return when + KindName(entry) + "（" + PositionText(entry.offset) + "）の元に戻す操作";
    case TChangeAction::Change: break;
    }
    return when + KindName(entry) + "（" + PositionText(entry.offset) + "）の変更";
}

// A file opened read only for reading records from: each read gives the bytes of `length` at
// offset, nullopt when they cannot all be read (or the file cannot be opened).
class TRecordReader {
public:
    explicit TRecordReader(const std::string& path)
    {
        try {
            file_ = std::make_unique<TFileStream>(path, TFileStream::Mode::OpenReadOnly);
        } catch (const EFileStreamError&) {
            file_.reset();
        }
    }
    std::optional<std::vector<std::uint8_t>> BytesAt(std::int64_t offset, std::size_t length)
    {
        if (!file_)
            return std::nullopt;
        try {
            std::vector<std::uint8_t> bytes(length);
            file_->Seek(offset);
            if (file_->Read(bytes.data(), bytes.size()) != length)
                return std::nullopt;
            return bytes;
        } catch (const EFileStreamError&) {
            return std::nullopt;
        }
    }

private:
    std::unique_ptr<TFileStream> file_;
};

// When the game saved the file after the program last wrote it (no entry left the file as it is
// now) and after the backup was made: the modification time; nullopt when it did not, or when
// the file cannot be looked at.
std::optional<std::chrono::system_clock::time_point> GameSavedAfter(const TSaveIdentity& save,
                                                                    const TBackupInfo& backup,
                                                                    const std::vector<TChangeEntry>& all)
{
    struct stat now {};
    try {
        now = StatPath(save.realPath);
    } catch (const EFileStreamError&) {
        return std::nullopt;  // the restore itself then says why it cannot go on
    }
    const TFileIdentity file = IdentityOf(now);
    const std::int64_t modified = ModifiedNsOf(now);
    const bool ours = std::any_of(all.begin(), all.end(), [&](const TChangeEntry& entry) {
        return entry.file.device == file.device && entry.file.inode == file.inode &&
               entry.modifiedNs == modified;
    });
    const auto when = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(modified)));
    if (ours || when <= backup.modified)
        return std::nullopt;
    return when;
}

}  // namespace

std::string StateText(TEntryState state)
{
    switch (state) {
    case TEntryState::CanUndo: return "元に戻せます";
    case TEntryState::CanUndoSavedAgain:
        return "元に戻せます（この変更の後、セーブデータは保存し直されています）";
    case TEntryState::AlreadyUndone: return "元に戻し済みです";
    case TEntryState::RestoredBefore: return "復元により変更前の値に戻っています";
    case TEntryState::RecordRewritten: return "その後ゲームがこの箇所を書き換えたため、元に戻せません";
    case TEntryState::FileGone: return "セーブデータがないか読めないため、元に戻せません";
    case TEntryState::FileTooShort: return "セーブデータがこの箇所より短くなったため、元に戻せません";
    case TEntryState::RestoreOfBackup: return "もう一度バックアップから復元すると、この復元の前に戻ります";
    case TEntryState::EarlierRestore: return "この復元の前の状態は、もうバックアップにありません";
    }
    return "";
}

std::string ActionText(const TChangeEntry& entry)
{
    switch (entry.action) {
    case TChangeAction::Restore: return "バックアップから復元";
    case TChangeAction::Undo: return KindName(entry) + "（元に戻す）";
    case TChangeAction::Change: break;
    }
    return KindName(entry);
}

std::string ChangeText(const TChangeEntry& entry, const std::vector<TChangeEntry>& all)
{
    if (entry.action != TChangeAction::Restore)
        return ValuesSummary(entry);
    const std::string swapped = NameOf(entry.path) + " とバックアップを入れ替え";
    if (const TChangeEntry* before = FindEntry(all, entry.backupOfId))
        return swapped + "（" + EntryName(*before) + "の前の状態に）";
    return swapped;
}

std::string UndoQuestion(const TChangeEntry& entry, TEntryState state)
{
    std::string text = "この変更を元に戻しますか？\n" + KindName(entry) + "　" + PositionText(entry.offset) +
                       "　" + ValuesSummary(entry);
    if (state == TEntryState::CanUndoSavedAgain)
        text += std::string("\n") + kSavedAgainLine;
    return text;
}

std::string RestoreQuestion(const TSaveIdentity& save, const TBackupInfo& backup,
                            const std::optional<TChangeEntry>& backupEntry,
                            const std::vector<TChangeEntry>& all)
{
    std::string text = "バックアップ（" + BackupText(backup) + "）からセーブデータを復元しますか？\n";
    if (!backupEntry) {
        text += "このバックアップが変更履歴のどの変更の前のものかは分かりません。\n";
    } else {
        text += "バックアップは " + EntryName(*backupEntry) + "の前のセーブデータです。\n";
    }
    // Every recorded place whose values the restore would change, once each, newest first.
    std::vector<std::string> changes;
    std::set<std::pair<std::string, std::int64_t>> seen;
    TRecordReader saveNow(save.realPath);
    TRecordReader backupNow(backup.path);
    for (const TChangeEntry& entry : all) {
        if (entry.action == TChangeAction::Restore)
            continue;
        if (!seen.insert({entry.kind, entry.offset}).second)
            continue;
        const auto now = saveNow.BytesAt(entry.offset, entry.after.size());
        const auto then = backupNow.BytesAt(entry.offset, entry.after.size());
        const std::string fields = now && then ? FieldChangesText(entry.kind, *now, *then) : std::string();
        if (!fields.empty())
            changes.push_back(KindName(entry) + "（" + PositionText(entry.offset) + "）: " + fields);
    }
    if (changes.empty()) {
        text += "変更履歴にある箇所の値は、今のセーブデータとバックアップで同じです。\n";
    } else {
        text += "復元すると、次の箇所の値が変わります。\n";
        for (const std::string& line : changes) text += line + "\n";
    }
    // The game's progress since is what a restore sets aside: said before the user answers.
    if (const auto saved = GameSavedAfter(save, backup, all))
        text += "ゲームはバックアップの作成後、" + LocalDateTimeText(*saved) +
                " にもセーブしています。その進行は復元後のバックアップ " + backup.path +
                " に残り、セーブデータには含まれません。\n";
    return text + "今の内容はバックアップに移るので、もう一度復元すると元に戻せます。";
}

std::string BackupText(const TBackupInfo& backup)
{
    return LocalDateTimeText(backup.modified) + "、" + GroupedDigits(backup.size) + " バイト";
}

}  // namespace arcsaga
