// How a window's freshly painted pixels reach the X server.
#pragma once

namespace arcsaga {

// Chooses the plain image put over the shared-memory one for the windows of this process,
// unless the user chose for themselves (QT_XCB_NO_MITSHM set, whatever its value). Call before
// the application object is made: Qt reads the choice when it connects to the display.
// The pixels are the same either way; what differs is the cost of a small repaint. A shared-
// memory put must be answered by the X server before the next paint may touch the same pixels,
// so a panel repainted at once a hundred times in a row waits for a hundred round trips, each
// one a wake-up of the server; the plain put sends the few kilobytes of a small widget and
// waits for nothing.
void ChooseImageTransfer();

}  // namespace arcsaga
