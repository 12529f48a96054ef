// Notices that wait for a quiet moment: never over another message box, never during a scan,
// and shown at once at the end of the program if they are still waiting.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/cancel_filter.h"
#include "platform/deferred_notice.h"
#include "platform/message_box.h"
#include "platform/notice_topics.h"
#include "support/dialog_script.h"
#include "support/notice_marker.h"

namespace arcsaga::test {
namespace {

// Answers every message box with its first button a few ticks after it came up (so that the
// event loop runs while it is up), keeping the texts in the order they came; `onBox` runs when a
// box is first seen. `overlapped` tells that a box came while another was still up.
class Answerer {
public:
    Answerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(5);
    }
    std::vector<QString> texts;
    std::function<void(const QString&)> onBox;
    bool overlapped = false;

private:
    void Tick()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        const bool known = std::find(up_.begin(), up_.end(), box) != up_.end();
        if (!known) {
            for (const QPointer<QMessageBox>& earlier : up_)
                overlapped = overlapped || (earlier && earlier->isVisible());
            up_.push_back(box);
            current_ = box;
            ticks_ = 0;
            texts.push_back(box->text());
            if (onBox)
                onBox(box->text());
            return;
        }
        if (box != current_) {
            current_ = box;  // back to a box under one that was answered
            ticks_ = 0;
        }
        if (++ticks_ == 3)
            box->buttons().first()->click();
        else if (ticks_ > 50)
            box->hide();  // a box whose close is swallowed (as during a scan) would hang the test
    }

    QTimer timer_;
    QPointer<QMessageBox> current_;
    std::vector<QPointer<QMessageBox>> up_;
    int ticks_ = 0;
};

using Texts = std::vector<QString>;

// A notice of a failed close during a run came up over the run's closing message; it must wait
// until that box is answered.
TEST(DeferredNotice, ANoticePostedWhileABoxIsUpComesAfterThatBox)
{
    Answerer answers;
    answers.onBox = [](const QString& text) {
        if (text == QStringLiteral("closing"))
            PostNotice(QStringLiteral("notice"), QStringLiteral("caption"), TMsgIcon::Warning);
    };
    ShowMessageBox(QStringLiteral("closing"), QStringLiteral("caption"), TMsgIcon::Information);
    EXPECT_EQ(answers.texts, Texts{QStringLiteral("closing")}) << "nothing came over the box";
    ASSERT_TRUE(ShowNoticesUpToAMarker(answers.texts));
    EXPECT_EQ(answers.texts,
              (Texts{QStringLiteral("closing"), QStringLiteral("notice"), NoticeMarkerText()}));
    EXPECT_FALSE(answers.overlapped);
}

// During a scan the program takes no input but the cancel button: a box then could never be
// answered. The notice waits for the end of the scan.
TEST(DeferredNotice, ANoticeWaitsForTheEndOfAScan)
{
    Answerer answers;
    QPushButton cancel(QStringLiteral("中止"));
    auto scan = std::make_unique<TCancelFilter>(&cancel);
    PostNotice(QStringLiteral("notice"), QStringLiteral("caption"), TMsgIcon::Warning);
    // The notice's own call from the event loop was posted before this one, so it has come
    // (and found the scan) once this one has.
    bool itsTurnCame = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { itsTurnCame = true; });
    for (int i = 0; i < 1000 && !itsTurnCame; ++i)
        scan->TakePress(TCancelPress::Mouse);  // the scan serves its events as it goes
    ASSERT_TRUE(itsTurnCame);
    EXPECT_TRUE(answers.texts.empty()) << "no box during the scan";
    scan.reset();
    ASSERT_TRUE(ShowNoticesUpToAMarker(answers.texts));
    EXPECT_EQ(answers.texts, (Texts{QStringLiteral("notice"), NoticeMarkerText()})) << "shown once, after it";
}

// The last close of the program posts its notice as the message loop ends: it is shown then.
TEST(DeferredNotice, AWaitingNoticeIsShownAtOnceAtTheEnd)
{
    Answerer answers;
    {
        const TNoticeHold busy;
        PostNotice(QStringLiteral("notice"), QStringLiteral("caption"), TMsgIcon::Warning);
        ShowPendingNotices();
        EXPECT_EQ(answers.texts, Texts{QStringLiteral("notice")});
    }
    ASSERT_TRUE(ShowNoticesUpToAMarker(answers.texts));
    EXPECT_EQ(answers.texts, (Texts{QStringLiteral("notice"), NoticeMarkerText()})) << "shown once";
}

// Every topic told twice, in turn: each is shown once, in the order told, and none keeps another
// back (one "told already" flag for several kinds of notice swallowed all but the first).
TEST(NoticeTopics, EveryTopicToldTwiceIsShownOnceAndNoneSilencesAnother)
{
    Answerer answers;
    const QString subject = QStringLiteral("walk of every topic");
    Texts expected;
    for (int round = 0; round < 2; ++round) {
        for (int t = 0; t < static_cast<int>(TNoticeTopic::Count); ++t) {
            const QString text = QStringLiteral("topic %1").arg(t);
            EXPECT_EQ(TellOnce(static_cast<TNoticeTopic>(t), subject, text, QStringLiteral("caption"),
                               TMsgIcon::Warning),
                      round == 0)
                << "topic " << t << ", round " << round;
            if (round == 0)
                expected.push_back(text);
        }
    }
    ASSERT_TRUE(ShowNoticesUpToAMarker(answers.texts));
    expected.push_back(NoticeMarkerText());
    EXPECT_EQ(answers.texts, expected);
    EXPECT_FALSE(answers.overlapped);
}

// A topic is told once for each of its subjects: the second settings file that cannot be written
// is told of too, the first one again is not.
TEST(NoticeTopics, ATopicIsToldOnceForEachSubject)
{
    Answerer answers;
    const auto tell = [](const char* file) {
        return TellOnce(TNoticeTopic::SettingsNotStored, QString::fromLatin1(file), QString::fromLatin1(file),
                        QStringLiteral("caption"), TMsgIcon::Warning);
    };
    EXPECT_TRUE(tell("/one/settings.ini"));
    EXPECT_TRUE(tell("/two/settings.ini"));
    EXPECT_FALSE(tell("/one/settings.ini"));
    ASSERT_TRUE(ShowNoticesUpToAMarker(answers.texts));
    EXPECT_EQ(answers.texts, (Texts{QStringLiteral("/one/settings.ini"), QStringLiteral("/two/settings.ini"),
                                    NoticeMarkerText()}));
}

}  // namespace
}  // namespace arcsaga::test
