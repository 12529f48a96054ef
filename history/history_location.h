// Where the per-user change history lives by default.
#pragma once

#include <string>

namespace arcsaga {

// $XDG_DATA_HOME/arcsaga-patch/history.sqlite3, or $HOME/.local/share/arcsaga-patch/history.sqlite3
// when XDG_DATA_HOME is unset, empty or not absolute; empty when HOME is not absolute either.
std::string DefaultHistoryPath();

}  // namespace arcsaga
