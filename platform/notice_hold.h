// The holds that keep waiting notices back: every message box holds one, and so does a scan.
#pragma once

namespace arcsaga {

// While one lives, posted notices wait.
class TNoticeHold {
public:
    TNoticeHold();
    ~TNoticeHold();
    TNoticeHold(const TNoticeHold&) = delete;
    TNoticeHold& operator=(const TNoticeHold&) = delete;
};

// Whether any hold lives now.
bool NoticesHeld();

// Called each time the last hold ends (the notice queue, to show what waits).
void OnNoticesReleased(void (*released)());

}  // namespace arcsaga
