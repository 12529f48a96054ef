// The reason of a failed system call in the user's words (Japanese) with the error's name,
// without Qt, so that the patching core's messages can say it too.
#pragma once

#include <string>

namespace arcsaga {

// The text for an errno value, e.g. 「ディスクに空きがありません（ENOSPC）」. Errors without a
// text of our own get the system's text.
std::string ErrnoText(int error);

}  // namespace arcsaga
