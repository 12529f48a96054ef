// The main menu's window, kept by a guarded pointer so that it reads null once destroyed.
#include "platform/main_form.h"

#include <QPointer>

namespace arcsaga {

namespace {

QPointer<QWidget>& MainFormSlot()
{
    static QPointer<QWidget> form;
    return form;
}

}  // namespace

void SetMainForm(QWidget* form)
{
    MainFormSlot() = form;
}

QWidget* MainForm()
{
    return MainFormSlot().data();
}

}  // namespace arcsaga
