// Test helper: what a user does to a window before a test checks it: activates it, types.
#pragma once

#include <QString>

class QWidget;

namespace arcsaga {
class TMaskEdit;
}

namespace arcsaga::test {

// Makes the window the active one and waits for it, so that focus moves are real.
bool Activate(QWidget* window);
// Shows the window as the main menu would, active, and waits for it; fails the test otherwise.
void ShowActive(QWidget& window);
// Puts the text into the field as a user would: focus, select all, type.
void TypeInto(TMaskEdit* edit, const QString& text);

}  // namespace arcsaga::test
