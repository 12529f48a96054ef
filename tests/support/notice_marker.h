// Test support: a marker notice posted behind the notices a test looks at. Notices are shown in
// the order they were posted, so once the marker's box has come, every notice posted before it
// has been shown: a count taken then also sees a duplicate that a fixed wait would have missed.
#pragma once

#include <QString>
#include <QTest>

#include <vector>

#include "platform/deferred_notice.h"
#include "platform/message_box.h"

namespace arcsaga::test {

inline QString NoticeMarkerText()
{
    return QStringLiteral("marker: every notice posted before this one has been shown");
}

inline void PostNoticeMarker()
{
    PostNotice(NoticeMarkerText(), QStringLiteral("marker"), TMsgIcon::Information);
}

// Posts the marker and waits until `texts`, the texts of the boxes shown in order (kept by
// whatever answers them), ends with it.
inline bool ShowNoticesUpToAMarker(const std::vector<QString>& texts)
{
    PostNoticeMarker();
    return QTest::qWaitFor([&] { return !texts.empty() && texts.back() == NoticeMarkerText(); }, 10000);
}

}  // namespace arcsaga::test
