// The scan's input filter: keeps presses of the cancel button, drops all other input.
#include "platform/cancel_filter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace arcsaga {

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:  // a title-bar close of any window waits for the end of the run
    case QEvent::InputMethod: return true;
    default: return false;
    }
}

}  // namespace

TCancelFilter::TCancelFilter(QAbstractButton* button) : button_(button)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TCancelFilter::~TCancelFilter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TCancelFilter::TakePress(TCancelPress kind)
{
    QCoreApplication::processEvents();
    int& waiting = kind == TCancelPress::Mouse ? mousePresses_ : keyPresses_;
    if (waiting == 0)
        return false;
    --waiting;
    return true;
}

bool TCancelFilter::TakePresses(bool serve)
{
    if (serve)
        QCoreApplication::processEvents();
    const bool byMouse = mousePresses_ > 0;
    const bool byKey = keyPresses_ > 0;
    mousePresses_ -= byMouse ? 1 : 0;
    keyPresses_ -= byKey ? 1 : 0;
    return byMouse || byKey;
}

bool TCancelFilter::PressWaiting()
{
    QCoreApplication::processEvents();
    return mousePresses_ > 0 || keyPresses_ > 0;
}

bool TCancelFilter::IsButtonWindow(const QObject* watched) const
{
    return button_ && watched->isWindowType() && watched == button_->window()->windowHandle();
}

bool TCancelFilter::IsPress(const QEvent* event) const
{
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
    // A key the button receives is one pressed while it is its window's focus widget; whether
    // Qt has already made that window the active one does not matter.
    if (event->type() != QEvent::KeyPress || button_->window()->focusWidget() != button_)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    case Qt::Key_Space: return !key->isAutoRepeat();  // held down, it is still one press
    default: return false;
    }
}

bool TCancelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (suspended_ > 0 || !IsInput(event->type()))
        return false;
    // The button's window hands its input on to its widgets; a close of it waits like any other.
    if (event->type() != QEvent::Close && IsButtonWindow(watched))
        return false;
    if (button_ && watched == button_.data() && IsPress(event)) {
        if (event->type() == QEvent::MouseButtonPress)
            ++mousePresses_;
        else
            ++keyPresses_;
    }
    // A close refused, not merely unseen: a close event that is still accepted closes its window.
    if (event->type() == QEvent::Close)
        event->ignore();
    return true;
}

TCancelFilter::TSuspension::TSuspension(TCancelFilter& filter) : filter_(&filter)
{
    ++filter.suspended_;
}

TCancelFilter::TSuspension::~TSuspension()
{
    if (filter_)
        --filter_->suspended_;
}

}  // namespace arcsaga
