// The reason of a failed system call, in the user's words (Japanese) with the error's name.
#pragma once

#include <QString>

namespace arcsaga {

// The text for an errno value, e.g. 「ディスクに空きがありません（ENOSPC）」. Errors without a
// text of our own get the system's text.
QString OsErrorText(int error);

}  // namespace arcsaga
