// The main menu's window: the owner of the help window and of a message shown while no other
// window of the program is active.
#pragma once

#include <QWidget>

namespace arcsaga {

void SetMainForm(QWidget* form);
QWidget* MainForm();  // null before it is set and once it is destroyed

}  // namespace arcsaga
