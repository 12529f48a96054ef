// How a search-and-patch run ended, and the closing message of each ending.
#pragma once

namespace arcsaga {

enum class TSearchOutcome { soFailed, soAborted, soChanged, soNotFound };

inline constexpr const char* kOutcomeCaption = "ファイル書き換え処理";
inline constexpr const char* kMissingFileMessage = "指定されたファイルが存在しません。";
inline constexpr const char* kMissingFileCaption = "ファイルＩ／Ｏエラー";

// The first row that applies wins: failed, then aborted, then changed, else not found.
TSearchOutcome OutcomeOf(bool failed, bool aborted, bool changed);

const char* OutcomeMessage(TSearchOutcome outcome);

}  // namespace arcsaga
