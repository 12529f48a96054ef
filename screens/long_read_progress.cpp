// The progress window of a long reading: after a moment, polled by time.
#include "screens/long_read_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/cancel_filter.h"
#include "screens/progress_dialog.h"

namespace arcsaga {

namespace {

// A reading shorter than this shows no window; the polls come at most this often, so that
// 中止 is answered within a few reads however small they are.
constexpr qint64 kMomentMs = 300;
constexpr qint64 kPollMs = 5;

}  // namespace

TLongReadProgress::TLongReadProgress(QWidget* owner) : owner_(owner)
{
    started_.start();
    sincePoll_.start();
}

TLongReadProgress::~TLongReadProgress()
{
    filter_.reset();
    dialog_.reset();
}

bool TLongReadProgress::Poll(int percent)
{
    if (sincePoll_.elapsed() < kPollMs && percent < 100)
        return true;
    sincePoll_.restart();
    if (!dialog_) {
        if (started_.elapsed() < kMomentMs)
            return true;
        dialog_ = MakeForm<TProgressDialog>(owner_);
        filter_ = std::make_unique<TCancelFilter>(dialog_->btnCancel1());
        dialog_->show();
        dialog_->raise();
        dialog_->activateWindow();
        dialog_->btnCancel1()->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        dialog_->ProgressBar1()->setValue(percent);
        dialog_->Panel1()->setText(QStringLiteral("%1 %").arg(percent));
        dialog_->repaint();
    }
    const bool byMouse = filter_->TakePress(TCancelPress::Mouse);
    const bool byKey = filter_->TakePress(TCancelPress::Key);
    return !(byMouse || byKey);
}

}  // namespace arcsaga
