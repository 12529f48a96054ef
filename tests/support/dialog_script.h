// Test helper: the one script that answers the windows a modal loop shows, from a polling timer.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

#include "support/seen_box.h"

class QWidget;

namespace arcsaga::test {

// Steps in order: each waits until a window it matches is up (the active modal one first, then
// any visible top-level window), then acts on it from a fresh zero-delay call, so that an action
// may open a modal loop of its own while the script goes on answering. A modal window that no
// step matches for a while is a stray one: it is closed and the test fails. Every message box
// the script answers or closes goes into Boxes(), so a script without steps records a box that
// should not have come. Steps that never came fail the test when the script ends.
class TDialogScript : public QObject {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    TDialogScript();
    ~TDialogScript() override;
    TDialogScript(const TDialogScript&) = delete;
    TDialogScript& operator=(const TDialogScript&) = delete;

    TDialogScript& Then(Match match, Act act);
    // The next message box, answered with its first button.
    TDialogScript& Box();
    // The next message box, answered with the button of that caption; a box without it is closed
    // (and the test's check of Boxes() fails).
    TDialogScript& Box(const QString& button);

    // Every step has acted.
    bool Done() const { return steps_.empty(); }
    // The message boxes seen so far, in order.
    const std::vector<TSeenBox>& Boxes() const { return boxes_; }

private:
    void Tick();
    // Keeps a box in Boxes(), checking that its text shows no accelerator marker.
    void Record(const QMessageBox& box);
    void CloseStray(QWidget* modal, const char* why);

    struct TStep {
        Match match;
        Act act;
    };
    std::deque<TStep> steps_;
    std::vector<TSeenBox> boxes_;
    QTimer timer_;
    bool acting_ = false;
    QPointer<QWidget> waitingOn_;  // the modal window that no step has matched yet
    int idleTicks_ = 0;            // how long it has been up
};

// Matches a window of that class.
template <class T>
TDialogScript::Match Is()
{
    return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
}

// Matches that one window.
TDialogScript::Match IsWindow(const QWidget* window);

// Clicks the message box's button of that caption; a box without one fails the test and is closed.
void PressBoxButton(QWidget* box, const QString& caption);

}  // namespace arcsaga::test
