// Valve's KeyValues text (Steam's libraryfolders.vdf, appmanifest_*.acf): keys with a quoted or
// bare word as value or a block of further keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace arcsaga {

struct TKeyValue {
    std::string key;
    std::string value;               // a word's value; empty for a block
    std::vector<TKeyValue> entries;  // a block's keys, in the file's order
    bool isBlock = false;

    // The first entry whose key equals name ignoring ASCII case (KeyValues keys ignore case), or
    // null.
    const TKeyValue* Find(std::string_view name) const;
};

// The keys of a whole text, in its order. Words are quoted ("a \"b\"", with the escapes \n, \t,
// \\ and \") or bare (up to a blank, brace or quote); "//" starts a comment to the line's end; a
// conditional in brackets after a word ([$WIN32]) is skipped; a UTF-8 byte-order mark is skipped.
// A text cut short keeps what was whole before the cut: an unfinished block ends at the text's end
// with the keys it had, and whole (when given) is set to false; to true for a text read to its end.
std::vector<TKeyValue> ParseKeyValues(std::string_view text, bool* whole = nullptr);

}  // namespace arcsaga
