// The record kinds the program edits: one table that the main menu, the screens, the history,
// the tests and the benchmark all iterate.
#pragma once

#include <string_view>
#include <vector>

#include "patch/record_layout.h"

namespace arcsaga {

struct TRecordKind {
    std::string_view key;        // stable name stored in the change history: "national"
    std::string_view menuItem;   // the main menu's item that chooses it: "国力変更"
    std::string_view shortName;  // how lists name it: "国力"
    const TRecordLayout& layout;
    std::string_view searchScreenKey;  // placement key of its search screen: "UNIT3"
    std::string_view editDialogKey;    // placement key of its edit dialog: "UNIT4"
};

// Every kind, in the order of the main menu's items.
const std::vector<TRecordKind>& RecordKinds();

const TRecordKind& NationalPowerKind();
const TRecordKind& StatusKind();

// The kind stored under key, or nullptr when no kind has that key.
const TRecordKind* FindRecordKind(std::string_view key);

}  // namespace arcsaga
