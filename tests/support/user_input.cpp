// What a user does to a window, for the widget tests.
#include "support/user_input.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/mask_edit.h"

namespace arcsaga::test {

bool Activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void ShowActive(QWidget& window)
{
    window.show();
    EXPECT_TRUE(Activate(&window)) << window.objectName().toStdString() << " did not become active";
}

void TypeInto(TMaskEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace arcsaga::test
