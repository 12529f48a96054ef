// TMaskEdit on QLineEdit: Qt's input mask carries the positions; the refusal is a focus taken back.
#include "platform/mask_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace arcsaga {

namespace {

constexpr const char* kTakesNoValue = "takesNoValue";

// A refused move of the focus by the mouse: the press that caused it, and its release, must not
// reach the control clicked (a button would otherwise fire with the field still wrong). When the
// release never comes (it went while a message box was up), the next press ends the eating.
class TPressEater : public QObject {
public:
    explicit TPressEater(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!ate_) {
                ate_ = true;
                return true;
            }
            Done();
            return false;  // a new click of the user's own
        case QEvent::MouseButtonRelease: Done(); return true;
        default: return false;
        }
    }

private:
    void Done()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    bool ate_ = false;
};

// Digits typed through a Japanese input method are full-width (U+FF10..U+FF19): they become the
// ASCII digits, and its full-width question mark (U+FF1F) becomes "?". Any other character beyond
// ASCII is refused, as the mask refuses letters (Qt's mask takes every Unicode digit for a digit,
// and the value's conversion would then fail).
QChar AsciiChar(QChar c)
{
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
        return QChar(u'0' + (c.unicode() - 0xFF10));
    return c.unicode() == 0xFF1F ? QLatin1Char('?') : c;
}

bool BeyondAscii(QChar c)
{
    return c.unicode() > 0x7E;
}

bool IsQuestionMark(const QString& text)
{
    return text.size() == 1 && AsciiChar(text[0]) == QLatin1Char('?');
}

bool IsDigitKey(const QString& text)
{
    return text.size() == 1 && AsciiChar(text[0]) >= QLatin1Char('0') &&
           AsciiChar(text[0]) <= QLatin1Char('9');
}

// What an input method commits: its full-width digits and question mark in ASCII, without what
// the mask refuses.
QString AsciiOnly(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        if (!BeyondAscii(AsciiChar(c)))
            kept += AsciiChar(c);
    }
    return kept;
}

// The same for every other way in (typed keys, pasted or set texts), after the mask has placed it.
// A field that takes unknown values has a mask of any characters: then this judges them too,
// letting in digits and blanks, or one "?" with nothing but blanks.
class TEntryCharacters : public QValidator {
public:
    TEntryCharacters(QObject* parent, const TMaskEdit& edit, const QChar& blank)
        : QValidator(parent), edit_(edit), blank_(blank)
    {
    }

    State validate(QString& input, int&) const override
    {
        for (QChar& c : input) c = AsciiChar(c);
        if (std::any_of(input.begin(), input.end(), BeyondAscii))
            return Invalid;
        if (!edit_.AcceptsUnknown())
            return Acceptable;  // whatever is left is for the mask to judge
        int questions = 0;
        bool digits = false;
        for (const QChar c : input) {
            if (c == QLatin1Char('?'))
                ++questions;
            else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits = true;
            else if (c != blank_)
                return Invalid;
        }
        return questions > 1 || (questions == 1 && digits) ? Invalid : Acceptable;
    }

private:
    const TMaskEdit& edit_;
    const QChar& blank_;
};

}  // namespace

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TEntryCharacters(this, *this, blank_));
    connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

QString TMaskEdit::QtInputMask(const QString& mask, bool unknown)
{
    const QStringList parts = mask.split(QLatin1Char(';'));
    QString qt;
    for (QChar c : parts.value(0)) {
        if (c == QLatin1Char('0'))
            qt += unknown ? QLatin1Char('X') : QLatin1Char('9');
        else if (c == QLatin1Char('9'))
            qt += unknown ? QLatin1Char('x') : QLatin1Char('0');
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
    const QString qt = QtInputMask(mask, acceptsUnknown_);
    blank_ = qt.back();
    setInputMask(qt);
    SetText(text);
}

void TMaskEdit::SetAcceptsUnknown(bool accepts)
{
    acceptsUnknown_ = accepts;
    if (!editMask_.isEmpty())
        SetEditMask(editMask_);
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

void TMaskEdit::Revert()
{
    setText(focusInText_);
    modified_ = false;
    if (!exiting_) {
        HoldFocus();
        return;
    }
    if (exitReason_ == Qt::MouseFocusReason)
        new TPressEater(this);
    QPointer<TMaskEdit> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->HoldFocus();
    });
}

void TMaskEdit::HoldFocus()
{
    if (!hasFocus()) {
        refusing_ = true;  // the focus comes back: the text to undo to stays
        setFocus(Qt::OtherFocusReason);
        refusing_ = false;
    }
    selectAll();
}

QString TMaskEdit::RefusalText()
{
    return QStringLiteral("入力が書式に合っていません。数字を入れ直すか、Esc キーで元に戻してください。");
}

void TMaskEdit::SetTakesNoValue(QWidget* control)
{
    control->setProperty(kTakesNoValue, true);
}

void TMaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Back from a control that takes no value, the field was never left: the text to undo to and
    // the change since stay, so that leaving it for good still checks it.
    const bool neverLeft = std::exchange(unchecked_, false);
    if (refusing_)
        return;  // the focus came back after a refusal: the text to undo to stays
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;  // the window came back; the field never lost its place
    if (!neverLeft) {
        focusInText_ = Text();
        modified_ = false;
    }
    // Reached by the keyboard or by a click, the whole text is selected, so that typing replaces
    // the value (Qt's masked line edit only puts the cursor at the first position, or where the
    // click was, where typing overwrites single digits or, past the last place, types nothing).
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        selectAll();
    if (reason == Qt::MouseFocusReason) {
        selectAll();
        selectOnClick_ = true;
    }
}

void TMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    selectOnClick_ = false;
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || refusing_)
        return;
    // Only a move to another control of the same, visible window counts as leaving the field.
    QWidget* next = QApplication::focusWidget();
    if (!next || next->window() != window() || !window()->isVisible())
        return;
    if (next->property(kTakesNoValue).toBool()) {
        unchecked_ = true;
        return;
    }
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
    exiting_ = true;
    exitReason_ = reason;
    QPointer<TMaskEdit> self(this);
    emit Exit();
    if (self)
        exiting_ = false;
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

int TMaskEdit::TypedLength() const
{
    const QString text = Text();
    int length = static_cast<int>(text.size());
    while (length > 0 && text[length - 1] == blank_) --length;
    return length;
}

void TMaskEdit::keyPressEvent(QKeyEvent* event)
{
    selectOnClick_ = false;
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (TakeEscape())
            event->accept();
        else
            event->ignore();  // on to the form, whose cancel button answers
        return;
    }
    // "?" stands for the whole value, so it replaces the text, and a digit typed over it starts
    // a number.
    if (acceptsUnknown_ && (IsQuestionMark(event->text()) ||
                            (IsDigitKey(event->text()) && Text().trimmed() == QLatin1String("?"))))
        selectAll();
    QLineEdit::keyPressEvent(event);
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    QString commit = AsciiOnly(event->commitString());
    if (acceptsUnknown_ && !commit.isEmpty()) {
        // As the same characters typed as keys: the mask takes any character here, so what is no
        // digit and no "?" goes; a "?" replaces the whole text, and digits after it replace it.
        QString kept;
        for (const QChar c : commit) {
            if (c == QLatin1Char('?') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                kept += c;
        }
        const qsizetype question = kept.lastIndexOf(QLatin1Char('?'));
        if (question >= 0 || (!kept.isEmpty() && Text().trimmed() == QLatin1String("?")))
            selectAll();
        commit = question < 0                 ? kept
                 : question + 1 < kept.size() ? kept.mid(question + 1)
                                              : QStringLiteral("?");
    }
    if (commit == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent digits(event->preeditString(), event->attributes());
    digits.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&digits);
    event->setAccepted(digits.isAccepted());
}

void TMaskEdit::mousePressEvent(QMouseEvent* event)
{
    if (selectOnClick_ && event->button() == Qt::LeftButton) {
        event->accept();  // the click that brought the focus keeps the whole value selected
        return;
    }
    QLineEdit::mousePressEvent(event);
    // A click past the digits, in the blank places, puts the cursor right after them, where
    // typing goes on (past the last place of a masked edit nothing can be typed).
    if (event->button() == Qt::LeftButton && !hasSelectedText() && cursorPosition() > TypedLength())
        setCursorPosition(TypedLength());
}

void TMaskEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (selectOnClick_) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectOnClick_ = false;
    QLineEdit::mouseReleaseEvent(event);
}

}  // namespace arcsaga
