// Test helper: the record of one message box as the user saw it.
#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace arcsaga::test {

// One message box that came up: its caption, text, icon and button captions.
struct TSeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

inline TSeenBox SeenBoxOf(const QMessageBox& box)
{
    TSeenBox seen{box.windowTitle(), box.text(), box.icon(), {}};
    for (const QAbstractButton* button : box.buttons()) seen.buttons << button->text();
    return seen;
}

}  // namespace arcsaga::test
