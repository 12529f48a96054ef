// Enter and Escape on a form.
#include "platform/form_keys.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace arcsaga {

namespace {

// The control of the form that keys go to: the form's own focus widget. The application's focus
// widget is not asked, since it lags behind: a key pressed at once after a dialog over the form
// closes reaches the form before Qt has made it the active window again.
QWidget* FocusOf(const QWidget& form)
{
    return form.window()->focusWidget();
}

bool MultiLineTextHasFocus(const QWidget& form)
{
    for (const QWidget* w = FocusOf(form); w != nullptr && w != &form; w = w->parentWidget()) {
        if (qobject_cast<const QPlainTextEdit*>(w) != nullptr || qobject_cast<const QTextEdit*>(w) != nullptr)
            return true;
    }
    return false;
}

bool Usable(const QPushButton* button)
{
    return button != nullptr && button->isEnabled() && button->isVisible();
}

}  // namespace

bool TakeEnterOrEscape(QWidget& form, QKeyEvent& event, QPushButton* defaultButton, QPushButton* cancelButton)
{
    const int key = event.key();
    const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape))
        return false;
    event.accept();
    if (MultiLineTextHasFocus(form))
        return true;  // the multi-line text takes both keys

    QWidget* focus = FocusOf(form);
    if (key == Qt::Key_Escape) {
        for (QWidget* w = focus; w != nullptr && w != &form; w = w->parentWidget()) {
            if (auto* taker = dynamic_cast<TEscapeTaker*>(w); taker != nullptr && taker->TakeEscape())
                return true;
        }
        if (Usable(cancelButton))
            cancelButton->click();
        return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(focus);
        button != nullptr && button->window() == &form && button->isEnabled()) {
        button->click();
        return true;
    }
    if (Usable(defaultButton))
        defaultButton->click();
    return true;
}

}  // namespace arcsaga
