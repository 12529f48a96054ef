// The queue of notices and the holds that keep them back until the program is quiet.
#include "platform/deferred_notice.h"

#include <QCoreApplication>
#include <QTimer>

#include <deque>

namespace arcsaga {

namespace {

struct TNotice {
    QString text;
    QString caption;
    TMsgIcon icon;
};

struct TNoticeQueue {
    std::deque<TNotice> waiting;
    bool scheduled = false;
};

TNoticeQueue& Queue()
{
    static TNoticeQueue queue;
    return queue;
}

void ShowNext();

// A zero-delay call from the event loop: the moment a hold ends is still inside its owner.
void Schedule()
{
    TNoticeQueue& queue = Queue();
    if (queue.scheduled || queue.waiting.empty() || QCoreApplication::instance() == nullptr)
        return;
    queue.scheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        Queue().scheduled = false;
        ShowNext();
    });
}

void ShowNext()
{
    TNoticeQueue& queue = Queue();
    if (NoticesHeld() || queue.waiting.empty())
        return;  // the end of the last hold schedules again
    const TNotice notice = queue.waiting.front();
    queue.waiting.pop_front();
    ShowMessageBox(notice.text, notice.caption, notice.icon);  // its own hold schedules the next
}

}  // namespace

void PostNotice(const QString& text, const QString& caption, TMsgIcon icon)
{
    OnNoticesReleased(&Schedule);
    Queue().waiting.push_back({text, caption, icon});
    Schedule();
}

void ShowPendingNotices()
{
    TNoticeQueue& queue = Queue();
    while (!queue.waiting.empty()) {
        const TNotice notice = queue.waiting.front();
        queue.waiting.pop_front();
        ShowMessageBox(notice.text, notice.caption, notice.icon);
    }
}

}  // namespace arcsaga
