// The scan's input filter: keeps presses of the cancel button, drops all other input.
#include "platform/cancel_filter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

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
    int& waiting = kind == TCancelPress::Mouse ? mousePresses_ : enterPresses_;
    if (waiting == 0)
        return false;
    --waiting;
    return true;
}

bool TCancelFilter::PressWaiting()
{
    QCoreApplication::processEvents();
    return mousePresses_ > 0 || enterPresses_ > 0;
}

bool TCancelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (suspended_ > 0 || !IsInput(event->type()))
        return false;
    if (button_ && watched == button_.data()) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ++mousePresses_;
        else if (event->type() == QEvent::KeyPress && button_->hasFocus()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ++enterPresses_;
        }
    }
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
