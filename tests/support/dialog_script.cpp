// The dialog script of the widget tests.
#include "support/dialog_script.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QRegularExpression>
#include <QWidget>

#include "support/find_child.h"

namespace arcsaga::test {

namespace {

constexpr int kTickMs = 5;
// A modal window that no step matches is closed after this many ticks (10 seconds), and the test
// fails. Long enough for a step that waits on a window which comes late, such as a progress
// dialog that becomes visible only after a slow disk read.
constexpr int kStrayTicks = 2000;

QList<QWidget*> Candidates()
{
    QList<QWidget*> list;
    if (QWidget* modal = QApplication::activeModalWidget())
        list.append(modal);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !list.contains(w))
            list.append(w);
    }
    return list;
}

}  // namespace

TDialogScript::TDialogScript()
{
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start();
}

TDialogScript::~TDialogScript()
{
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted step(s) never came";
}

TDialogScript& TDialogScript::Then(Match match, Act act)
{
    steps_.push_back({std::move(match), std::move(act)});
    return *this;
}

TDialogScript& TDialogScript::Box()
{
    return Then(Is<QMessageBox>(),
                [](QWidget* w) { static_cast<QMessageBox*>(w)->buttons().first()->click(); });
}

TDialogScript& TDialogScript::Box(const QString& button)
{
    return Then(Is<QMessageBox>(), [button](QWidget* w) { PressBoxButton(w, button); });
}

TDialogScript::Match IsWindow(const QWidget* window)
{
    return [window](QWidget* w) { return w == window; };
}

void PressBoxButton(QWidget* w, const QString& caption)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr) {
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == caption) {
                b->click();
                return;
            }
        }
    }
    ADD_FAILURE() << "no button \"" << caption.toStdString() << "\" on \"" << w->windowTitle().toStdString()
                  << "\"";
    w->close();
}

void TDialogScript::Record(const QMessageBox& box)
{
    // A message shows its text as it is: a menu's accelerator marker ("File(&F)") would be seen.
    static const QRegularExpression marker(QStringLiteral("&[\\p{L}\\p{N}]"));
    EXPECT_FALSE(box.text().contains(marker)) << "an accelerator marker in: " << box.text().toStdString();
    boxes_.push_back(SeenBoxOf(box));
}

void TDialogScript::CloseStray(QWidget* modal, const char* why)
{
    ADD_FAILURE() << why << ": \"" << modal->windowTitle().toStdString() << "\" ("
                  << modal->metaObject()->className() << ")";
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        Record(*box);
    modal->close();
    waitingOn_.clear();
    idleTicks_ = 0;
}

void TDialogScript::Tick()
{
    if (acting_)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != waitingOn_) {
        waitingOn_ = modal;
        idleTicks_ = 0;
    }
    if (!steps_.empty()) {
        for (QWidget* w : Candidates()) {
            if (!steps_.front().match(w))
                continue;
            TStep step = std::move(steps_.front());
            steps_.pop_front();
            acting_ = true;
            waitingOn_.clear();
            idleTicks_ = 0;
            QPointer<QWidget> target(w);
            QTimer::singleShot(0, this, [this, step = std::move(step), target] {
                acting_ = false;
                if (!target)
                    return;
                if (auto* box = qobject_cast<QMessageBox*>(target.data()))
                    Record(*box);
                try {
                    step.act(target);
                } catch (const EMissingChild&) {
                    // The step failed the test naming the widget; end its window's loop. Other
                    // errors go on to the application's standard error box, as a handler's would.
                    if (target)
                        target->close();
                }
            });
            return;
        }
    }
    if (modal != nullptr && ++idleTicks_ > kStrayTicks)
        CloseStray(modal, steps_.empty() ? "unexpected modal window" : "modal window matches no step");
}

}  // namespace arcsaga::test
