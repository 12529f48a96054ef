// Messages that wait for a quiet moment: shown once no message box is up and no scan is running.
#pragma once

#include <QString>

#include "platform/message_box.h"
#include "platform/notice_hold.h"

namespace arcsaga {

// Shows the message box later, from the event loop, at the first moment no TNoticeHold lives
// (so never in the middle of a close, a scan or between a change and its closing message).
void PostNotice(const QString& text, const QString& caption, TMsgIcon icon);

// Shows at once whatever still waits; the entry calls it when the message loop has ended.
void ShowPendingNotices();

}  // namespace arcsaga
