// Test helper: answers a window that a modal loop shows, by polling the top-level widgets.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace arcsaga::test {

// Polls every 10 ms for a visible top-level widget that `match` accepts and runs `act` on it
// once. A modal loop that nothing answers would hang the test: after the time-out every modal
// window is closed instead, and Answered() stays false.
class ModalPoll {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    ModalPoll(Match match, Act act, int timeoutMs = 10000)
        : match_(std::move(match)), act_(std::move(act)), timeoutMs_(timeoutMs)
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }
    ModalPoll(const ModalPoll&) = delete;
    ModalPoll& operator=(const ModalPoll&) = delete;

    bool Answered() const { return answered_; }
    bool Done() const { return answered_ || timedOut_; }

private:
    void Poll()
    {
        if (Done())
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && match_(w)) {
                answered_ = true;
                timer_.stop();
                act_(w);
                return;
            }
        }
        if (clock_.elapsed() > timeoutMs_) {
            timedOut_ = true;
            timer_.stop();
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    }

    Match match_;
    Act act_;
    int timeoutMs_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool answered_ = false;
    bool timedOut_ = false;
};

// A visible message box, seen by a test: its text, caption, icon and button captions.
struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

inline SeenBox Describe(QMessageBox* box)
{
    SeenBox seen{box->text(), box->windowTitle(), box->icon(), {}};
    for (QAbstractButton* b : box->buttons())
        seen.buttons << b->text();
    return seen;
}

// Answers the next message box by clicking the button with the caption `button`, after
// recording what it showed into `seen`.
inline ModalPoll::Match IsMessageBox()
{
    return [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; };
}

inline ModalPoll::Act ClickBoxButton(const QString& button, SeenBox* seen = nullptr)
{
    return [button, seen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (seen != nullptr)
            *seen = Describe(box);
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        box->close();  // no such button: the test's check of `seen` fails
    };
}

}  // namespace arcsaga::test
