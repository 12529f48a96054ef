// The input filter of a running scan: only presses of the cancel button count, other input drops.
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/notice_hold.h"

class QAbstractButton;

namespace arcsaga {

// A left-button press on the button, or a key that presses it (Return, the keypad's Enter or
// Space, any modifiers) while it has the focus.
enum class TCancelPress { Mouse, Key };

// Installed on the application for the time of a run. Presses of the button are kept as waiting
// presses and go no further (the button's own click would act on its form); every other input
// event of the program is dropped; paint, timer and other events go on.
//
// An event from the window system reaches the top-level window first (its QWindow), which then
// hands it to the widget under the pointer or with the focus. The button's window lets its input
// through to that step, where the press is told apart; every other window drops its input at
// once.
class TCancelFilter : public QObject {
    Q_OBJECT
public:
    explicit TCancelFilter(QAbstractButton* button);
    ~TCancelFilter() override;

    // Serves the events that are waiting, then takes one waiting press of that kind, if any.
    bool TakePress(TCancelPress kind);
    // Serves the events that are waiting, when serve is true, and takes one waiting press of
    // each kind; true when it took one.
    bool TakePresses(bool serve);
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
    bool IsButtonWindow(const QObject* watched) const;
    bool IsPress(const QEvent* event) const;

    QPointer<QAbstractButton> button_;
    int mousePresses_ = 0;
    int keyPresses_ = 0;
    int suspended_ = 0;
    TNoticeHold quiet_;  // no notice box in the middle of a run
};

}  // namespace arcsaga
