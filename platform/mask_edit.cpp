// TMaskEdit on QLineEdit: Qt's input mask carries the positions; the refusal is a focus taken back.
#include "platform/mask_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

namespace arcsaga {

namespace {

// After a refused mouse move of the focus, the press that caused it and its release must not
// reach the control clicked (a button would otherwise fire with the field still wrong).
class TPressEater : public QObject {
public:
    explicit TPressEater(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            deleteLater();
            qApp->removeEventFilter(this);
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

QString TMaskEdit::QtInputMask(const QString& mask)
{
    const QStringList parts = mask.split(QLatin1Char(';'));
    QString qt;
    for (QChar c : parts.value(0)) {
        if (c == QLatin1Char('0'))
            qt += QLatin1Char('9');
        else if (c == QLatin1Char('9'))
            qt += QLatin1Char('0');
        else if (QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\").contains(c))
            qt += QLatin1Char('\\') + c;  // a literal in the platform's mask
        else
            qt += c;
    }
    // The third section is the blank character; a missing one means a space.
    const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral(" ");
    return qt + QLatin1Char(';') + blank;
}

void TMaskEdit::SetEditMask(const QString& mask)
{
    const QString text = Text().trimmed();
    editMask_ = mask;
    setInputMask(QtInputMask(mask));
    SetText(text);
}

void TMaskEdit::SetText(const QString& text)
{
    setText(text);
    focusInText_ = Text();
    modified_ = false;
}

bool TMaskEdit::TakeEscape()
{
    if (!modified_)
        return false;
    setText(focusInText_);
    modified_ = false;
    return true;
}

QString TMaskEdit::RefusalText()
{
    return QStringLiteral("入力が書式に合っていません。数字を入れ直すか、Esc キーで元に戻してください。");
}

void TMaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (refusing_)
        return;  // the focus came back after a refusal: the text to undo to stays
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;  // the window came back; the field never lost its place
    focusInText_ = Text();
    modified_ = false;
    // Reached by the keyboard, the whole text is selected, so that typing replaces the value
    // (Qt's masked line edit only puts the cursor at the first position).
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        selectAll();
}

void TMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || refusing_)
        return;
    // Only a move to another control of the same, visible window counts as leaving the field.
    QWidget* next = QApplication::focusWidget();
    if (!next || next->window() != window() || !window()->isVisible())
        return;
    if (modified_ && !FitsMask()) {
        if (reason == Qt::MouseFocusReason)
            new TPressEater(this);
        QPointer<TMaskEdit> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->TakeFocusBack();
        });
        return;
    }
    emit Exit();
}

void TMaskEdit::TakeFocusBack()
{
    if (refusing_)
        return;
    refusing_ = true;
    setFocus(Qt::OtherFocusReason);
    refusing_ = false;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), RefusalText(), this);
}

void TMaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (TakeEscape())
            event->accept();
        else
            event->ignore();  // on to the form, whose cancel button answers
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace arcsaga
