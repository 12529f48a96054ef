// The message box on QMessageBox: application-modal, the platform's Japanese button captions.
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/main_form.h"
#include "platform/notice_hold.h"

namespace arcsaga {

namespace {

QMessageBox::Icon BoxIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::None: return QMessageBox::NoIcon;
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The box belongs to the window the user is working in, so it stands over it.
QWidget* BoxOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* main = MainForm();
    return main != nullptr && main->isVisible() ? main : nullptr;
}

}  // namespace

int ShowMessageBox(const QString& text, const QString& caption, TMsgIcon icon, TMsgButtons buttons)
{
    const TNoticeHold quiet;  // a waiting notice comes after this box, never over it
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::NoButton, BoxOwner());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    if (buttons == TMsgButtons::YesNo || buttons == TMsgButtons::YesNoDefaultNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        yes->setText(QString::fromUtf8(kYesCaption));
        no->setText(QString::fromUtf8(kNoCaption));
        box.setDefaultButton(buttons == TMsgButtons::YesNo ? yes : no);
        box.setEscapeButton(no);  // Escape and the title bar answer No
        box.exec();
        return box.clickedButton() == yes ? mrYes : mrNo;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QString::fromUtf8(kOkCaption));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return mrOk;
}

}  // namespace arcsaga
