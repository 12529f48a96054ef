// The Japanese text of an errno value, for the Qt side.
#include "platform/os_error_text.h"

#include "savefile/errno_text.h"

namespace arcsaga {

QString OsErrorText(int error)
{
    return QString::fromStdString(ErrnoText(error));
}

}  // namespace arcsaga
