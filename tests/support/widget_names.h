// Test helper: the objectNames of the widgets the tests press, named after what each one does.
// The same Designer name means different things on different forms ("Button2" aborts a change in
// an edit dialog and goes back on a search screen), so the tests say the role, never the name.
#pragma once

#include <QString>

namespace arcsaga::test {

// The usage notes (TUsageNotes).
inline constexpr const char* kNotesYesButton = "BitBtn1";  // "はい(&Y)"
inline constexpr const char* kNotesNoButton = "BitBtn2";   // "いいえ(&N)"

// The main menu (TMainMenu).
inline constexpr const char* kNextButton = "Button1";  // "次へ"
inline constexpr const char* kQuitButton = "Button2";  // "終了"
// The menu's item of the record kind at index i of RecordKinds().
inline QString MenuItemName(int i)
{
    return QStringLiteral("RadioGroup1Item%1").arg(i);
}

// The search screens (TSearchScreen, TSearchScreen).
inline constexpr const char* kSearchButton = "Button1";  // "検索開始"
inline constexpr const char* kBackButton = "Button2";    // "戻る"
inline constexpr const char* kAboutItem = "About1";      // "About..."

// The edit dialogs (TEditDialog, TEditDialog).
inline constexpr const char* kChangeButton = "Button1";  // "変更": mdChange after every field is checked
inline constexpr const char* kAbortButton = "Button2";   // "書き換え中止": mdAbort
inline constexpr const char* kSkipButton = "Button3";    // "スキップ": mdSkip

// The About box (TAboutBox).
inline constexpr const char* kAboutOkButton = "Button1";  // "OK"

// The masked field of a search screen or edit dialog for the layout's field i (from 0).
inline QString FieldName(int i)
{
    return QStringLiteral("MaskEdit%1").arg(i + 1);
}

}  // namespace arcsaga::test
