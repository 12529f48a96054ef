// The notices the user hears of once per run: one topic per kind, each kept apart from the others.
#pragma once

#include <QString>

#include "platform/message_box.h"

namespace arcsaga {

// Every kind of notice told once per run. A new kind is one line here, and a call of TellOnce
// where it happens.
enum class TNoticeTopic {
    SettingsNotStored,   // a settings file could not be written: told once for each file
    HistoryMovedAside,   // the history's file could not be read: kept aside, a new one begun
    HistoryUnavailable,  // no history can be kept where it belongs
    HistoryReadOnly,     // the history can be read but not written: new changes go unrecorded
    HistoryNewer,        // a newer version's history: only read, new changes go unrecorded
    ChangeNotRecorded,   // a change was written, but the history could not record it
    InterruptedStep,     // a step an earlier run left open was finished or taken back: once per step
    Count                // not a topic: how many there are
};

// Posts the notice, which then waits for a quiet moment (PostNotice), unless this topic has been
// told about this subject (the file concerned, say) in this run already. Returns whether it was
// posted. Each topic keeps its own record: telling one never silences another.
bool TellOnce(TNoticeTopic topic, const QString& subject, const QString& text, const QString& caption,
              TMsgIcon icon);

}  // namespace arcsaga
