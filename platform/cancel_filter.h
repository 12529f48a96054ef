// The input filter of a running scan: only presses of the cancel button count, other input drops.
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/deferred_notice.h"

class QAbstractButton;

namespace arcsaga {

enum class TCancelPress { Mouse, Enter };

// Installed on the application for the time of a scan. A left-button press on the button, and
// Enter (Return or the keypad's Enter, any modifiers) while the button has the focus, are kept
// as waiting presses; every other input event of the program is dropped; paint, timer and other
// events go on.
class TCancelFilter : public QObject {
    Q_OBJECT
public:
    explicit TCancelFilter(QAbstractButton* button);
    ~TCancelFilter() override;

    // Serves the events that are waiting, then takes one waiting press of that kind, if any.
    bool TakePress(TCancelPress kind);
    // Serves the events that are waiting and tells whether a press of either kind waits, without
    // taking it.
    bool PressWaiting();

    // While a suspension lives (an edit dialog's modal loop), input passes as usual.
    class TSuspension {
    public:
        explicit TSuspension(TCancelFilter& filter);
        ~TSuspension();
        TSuspension(const TSuspension&) = delete;
        TSuspension& operator=(const TSuspension&) = delete;

    private:
        QPointer<TCancelFilter> filter_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractButton> button_;
    int mousePresses_ = 0;
    int enterPresses_ = 0;
    int suspended_ = 0;
    TNoticeHold quiet_;  // no notice box in the middle of a run
};

}  // namespace arcsaga
