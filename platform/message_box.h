// The application-modal message box every message of the program goes through.
#pragma once

#include <QString>

#include "platform/modal_result.h"

namespace arcsaga {

enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TMsgButtons { Ok, YesNo, YesNoDefaultNo };  // the last: Enter answers No

// The platform's captions of the message-box buttons, whatever the locale.
inline constexpr const char* kOkCaption = "OK";
inline constexpr const char* kYesCaption = "はい(&Y)";
inline constexpr const char* kNoCaption = "いいえ(&N)";

// Shows the box over every window of the program and returns mrOk, mrYes or mrNo
// (closing a Yes/No box by its title bar gives mrNo). Buttons read "OK", "はい(&Y)", "いいえ(&N)".
int ShowMessageBox(const QString& text, const QString& caption, TMsgIcon icon,
                   TMsgButtons buttons = TMsgButtons::Ok);

}  // namespace arcsaga
