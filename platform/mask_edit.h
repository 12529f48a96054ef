// TMaskEdit: a line edit with an entry mask, its text with blanks, the refusal and the Escape undo.
#pragma once

#include <QLineEdit>
#include <QString>

#include "platform/form.h"

namespace arcsaga {

class TMaskEdit : public QLineEdit, public TEscapeTaker {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    // The platform's mask notation, e.g. "099;1; ": '0' a required digit, '9' an optional one,
    // then whether literals are kept and the blank character.
    void SetEditMask(const QString& mask);
    QString EditMask() const { return editMask_; }
    // The same mask in Qt's notation, where the two digit letters mean the opposite ("900; ").
    // With unknown, its digit places take any character ("Xxx; "), for the validator to judge.
    static QString QtInputMask(const QString& mask, bool unknown = false);

    // Whether the field also takes "?" (or the full-width "？"), alone, for a value the user does
    // not know. Typing "?" replaces the whole text; a digit typed over "?" replaces it.
    void SetAcceptsUnknown(bool accepts);
    bool AcceptsUnknown() const { return acceptsUnknown_; }

    // The text with all its positions, blanks included ("5" reads back as "5  ").
    QString Text() const { return displayText(); }
    // Puts a text in through the mask; it becomes the text to come back to with Escape.
    void SetText(const QString& text);

    // Whether the user changed the text since the field got the focus.
    bool Modified() const { return modified_; }
    // Whether the text fills every required position of the mask.
    bool FitsMask() const { return hasAcceptableInput(); }

    // Escape in a changed field: the text of the moment it got the focus comes back.
    bool TakeEscape() override;

    // After a refused value: the text of the field's latest focus-in comes back, selected, and the
    // focus stays in the field (taken back from a zero-delay timer when it is just leaving; the
    // mouse press that was taking it away does not reach its target).
    void Revert();

    // The short error shown when the field refuses to give up the focus.
    static QString RefusalText();

    // A control the focus may go to from a field without the field being checked or held there:
    // a button whose answer uses no value (skip, stop). The field is not left for that: when the
    // focus comes back, its text to come back to and its changed state are still those of before.
    static void SetTakesNoValue(QWidget* control);

signals:
    // The focus went to another control of the same window and the mask let it go.
    void Exit();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TakeFocusBack();
    void HoldFocus();
    int TypedLength() const;

    QString editMask_;
    bool acceptsUnknown_ = false;
    QChar blank_ = QLatin1Char(' ');
    QString focusInText_;
    bool modified_ = false;
    bool refusing_ = false;
    bool selectOnClick_ = false;  // the focus came by this click: it selects, it places no cursor
    bool exiting_ = false;        // inside the exit event
    bool unchecked_ = false;      // the focus went to a control that takes no value
    Qt::FocusReason exitReason_ = Qt::OtherFocusReason;
};

}  // namespace arcsaga
