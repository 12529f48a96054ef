// How a search-and-patch run ended, and the closing message of each ending.
#pragma once

#include <cstddef>
#include <string>

namespace arcsaga {

// soUnchanged: the user accepted a change whose values equal those the record holds, so
// nothing was written.
enum class TSearchOutcome { soFailed, soAborted, soChanged, soUnchanged, soNotFound };

inline constexpr const char* kOutcomeCaption = "ファイル書き換え処理";
inline constexpr const char* kMissingFileMessage = "指定されたファイルが存在しません。";
inline constexpr const char* kMissingFileCaption = "ファイルＩ／Ｏエラー";
// The second line of the missing-file message, for each reason the run did not start.
inline constexpr const char* kNoFileChosenLine =
    "セーブデータが選ばれていません。「File(&F)」の「Open(&O)」で選んでください。";
inline constexpr const char* kFileGoneLine = "選ばれたファイルは、もうありません。";
// A path that names a folder, a FIFO or a device: it exists, but it is no save file.
inline constexpr const char* kNotASaveFileMessage =
    "指定されたファイルはセーブデータではありません（フォルダや特殊なファイルです）。";

// The flags of a run. changed: the user accepted a change ("変更"); unchanged: that change
// holds the values the record already has, so it needs no write (set only with changed).
struct TRunFlags {
    bool failed = false;
    bool aborted = false;
    bool changed = false;
    bool unchanged = false;
};

// The first row that applies wins: failed, then aborted, then unchanged, then changed, else not
// found. A failure or a cancel outranks everything; unchanged comes before changed because it
// narrows it: both are set when the accepted values needed no write.
TSearchOutcome OutcomeOf(const TRunFlags& flags);

const char* OutcomeMessage(TSearchOutcome outcome);

// The line added after a change: where the original bytes are, and how to take the change back
// when the history keeps it (undoable false: the change could not be recorded).
std::string ChangedBackupLine(const std::string& backupPath, bool undoable = true);

// The line added after every match was skipped: how many places were found and left as they were.
std::string SkippedMatchesLine(std::size_t count);

}  // namespace arcsaga
