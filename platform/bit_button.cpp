// Bitmap buttons of the kinds Yes and No on QPushButton, with the style's Yes and No icons.
#include "platform/bit_button.h"

#include <QPushButton>
#include <QStyle>

#include "platform/form.h"
#include "platform/message_box.h"

namespace arcsaga {

void SetBitBtnKind(TForm& form, QPushButton* button, TBitBtnKind kind)
{
    const bool yes = kind == TBitBtnKind::bkYes;
    button->setText(QString::fromUtf8(yes ? kYesCaption : kNoCaption));
    button->setIcon(
        button->style()->standardIcon(yes ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
    form.SetButtonModalResult(button, yes ? mrYes : mrNo);
    if (yes)
        form.SetDefaultButton(button);
    else
        form.SetCancelButton(button);
}

}  // namespace arcsaga
