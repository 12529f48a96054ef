// The count of live notice holds, and the one call made when the last of them ends.
#include "platform/notice_hold.h"

namespace arcsaga {

namespace {

struct THolds {
    int count = 0;
    void (*released)() = nullptr;
};

THolds& Holds()
{
    static THolds holds;
    return holds;
}

}  // namespace

TNoticeHold::TNoticeHold()
{
    ++Holds().count;
}

TNoticeHold::~TNoticeHold()
{
    THolds& holds = Holds();
    if (--holds.count == 0 && holds.released != nullptr)
        holds.released();
}

bool NoticesHeld()
{
    return Holds().count > 0;
}

void OnNoticesReleased(void (*released)())
{
    Holds().released = released;
}

}  // namespace arcsaga
