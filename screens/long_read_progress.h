// The progress window of a long reading started from another window (a comparison of saves):
// shown once the reading takes longer than a moment, its bar at the share read, 中止 taken at
// each poll; only presses of 中止 reach the program meanwhile.
#pragma once

#include <QElapsedTimer>
#include <memory>

#include "platform/form.h"

class QWidget;

namespace arcsaga {

class TCancelFilter;
class TProgressDialog;

class TLongReadProgress {
public:
    explicit TLongReadProgress(QWidget* owner);
    ~TLongReadProgress();
    TLongReadProgress(const TLongReadProgress&) = delete;
    TLongReadProgress& operator=(const TLongReadProgress&) = delete;

    // Called between reads with the share read (0..100); false once 中止 was pressed.
    bool Poll(int percent);
    // Whether the window was shown.
    bool Shown() const { return dialog_ != nullptr; }

private:
    QWidget* owner_;
    QElapsedTimer started_;
    QElapsedTimer sincePoll_;
    TFormPtr<TProgressDialog> dialog_;
    std::unique_ptr<TCancelFilter> filter_;
    int shownPercent_ = -1;
};

}  // namespace arcsaga
