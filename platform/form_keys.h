// Enter and Escape on a form, as the platform's forms take them, instead of QDialog's own
// handling (which rejects on Escape and presses a default button even while a field is invalid).
#pragma once

class QKeyEvent;
class QPushButton;
class QWidget;

namespace arcsaga {

// A control that wants Escape before the form's cancel button does (a changed masked edit
// puts its text back). The form asks the focused widget and its parents first.
class TEscapeTaker {
public:
    virtual ~TEscapeTaker() = default;
    virtual bool TakeEscape() = 0;  // true when the key was used
};

// For a key pressed on the form: Enter presses the focused push button of the form, else the
// default button; Escape is offered to an escape taker first, then presses the cancel button.
// Both are left to a multi-line text that has the focus. Returns false for any other key (or a
// key with modifiers), which the caller handles itself; the event is accepted otherwise.
bool TakeEnterOrEscape(QWidget& form, QKeyEvent& event, QPushButton* defaultButton,
                       QPushButton* cancelButton);

}  // namespace arcsaga
