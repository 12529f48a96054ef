// Test helper: the older names of the dialog script's parts (a one-step script, a box answer),
// kept for tests not yet moved to TDialogScript.
#pragma once

#include <QMessageBox>

#include "support/dialog_script.h"
#include "support/seen_box.h"

namespace arcsaga::testing {

using SeenBox = TSeenBox;

// A dialog script of one step: answers the first window that match accepts.
class ModalPoll {
public:
    ModalPoll(TDialogScript::Match match, TDialogScript::Act act)
    {
        script_.Then(std::move(match), std::move(act));
    }
    bool Answered() const { return script_.Done(); }

private:
    TDialogScript script_;
};

inline TDialogScript::Match IsMessageBox()
{
    return Is<QMessageBox>();
}

// Records what the box showed into seen, then clicks the button with that caption.
inline TDialogScript::Act ClickBoxButton(const QString& button, TSeenBox* seen = nullptr)
{
    return [button, seen](QWidget* w) {
        if (seen != nullptr)
            *seen = SeenBoxOf(*qobject_cast<QMessageBox*>(w));
        PressBoxButton(w, button);
    };
}

}  // namespace arcsaga::testing

// The tests written in the older namespace see the helpers under their names.
namespace arcsaga::test {
using namespace arcsaga::testing;
}  // namespace arcsaga::test
