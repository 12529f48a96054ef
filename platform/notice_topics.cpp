// What each topic has told in this run.
#include "platform/notice_topics.h"

#include <set>
#include <utility>

#include "platform/deferred_notice.h"

namespace arcsaga {

namespace {

std::set<std::pair<TNoticeTopic, QString>>& Told()
{
    static std::set<std::pair<TNoticeTopic, QString>> told;
    return told;
}

}  // namespace

bool TellOnce(TNoticeTopic topic, const QString& subject, const QString& text, const QString& caption,
              TMsgIcon icon)
{
    if (!Told().emplace(topic, subject).second)
        return false;
    PostNotice(text, caption, icon);
    return true;
}

}  // namespace arcsaga
