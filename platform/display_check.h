// Whether the windowing platform the program would start on has a display to show windows on.
#pragma once

namespace arcsaga {

// Looks only at the environment, so it can be asked before the application object exists (Qt
// itself aborts when the display is missing): QT_QPA_PLATFORM, else X11 or Wayland. X11 needs
// DISPLAY, Wayland WAYLAND_DISPLAY; platforms such as offscreen need neither.
bool HasDisplay();

}  // namespace arcsaga
