// The message box's buttons and answers, and the standard error box for an error that escapes
// an event handler.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QTest>
#include <QWindow>

#include <stdexcept>

#include "platform/application.h"
#include "platform/message_box.h"
#include "support/dialog_script.h"
#include "tests/platform/test_form.h"

namespace arcsaga::test {
namespace {

// Drives message boxes through scripted dialog steps and compares what was shown and returned with
// what was expected. In the table test each row supplies the arguments for one box, the user
// action that answers it, and the icon, button texts and result expected. The error test instead
// lets a click handler throw inside a running form and checks the resulting box. In both, the
// script's steps are queued before the blocking call, since nothing after that call runs until the
// dialog has been answered.
struct BoxCase {
    const char* name;
    TMsgIcon icon;
    TMsgButtons buttons;
    std::function<void(QMessageBox*)> answer;
    QMessageBox::Icon shownIcon;
    QStringList shownButtons;
    int result;
};

// Matches the whole label, mnemonic included: "はい(&Y)" is found, "はい" is not. Returns nullptr when
// no button matches.
QAbstractButton* ButtonNamed(QMessageBox* box, const char* text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

TEST(MessageBox, ButtonsReadAsThePlatformsAndAnswerAsPressed)
{
    const QStringList ok{QStringLiteral("OK")};
    const QStringList yesNo{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};
    // Yes is the default but not the escape answer, so the same two-button box gives mrYes for
    // Enter and mrNo for Escape or a closed window.
    const BoxCase cases[] = {
        {"OK clicked", TMsgIcon::Warning, TMsgButtons::Ok,
         [](QMessageBox* b) { QTest::mouseClick(ButtonNamed(b, "OK"), Qt::LeftButton); },
         QMessageBox::Warning, ok, mrOk},
        {"Yes clicked", TMsgIcon::Question, TMsgButtons::YesNo,
         [](QMessageBox* b) { QTest::mouseClick(ButtonNamed(b, "はい(&Y)"), Qt::LeftButton); },
         QMessageBox::Question, yesNo, mrYes},
        {"No clicked", TMsgIcon::Question, TMsgButtons::YesNo,
         [](QMessageBox* b) { QTest::mouseClick(ButtonNamed(b, "いいえ(&N)"), Qt::LeftButton); },
         QMessageBox::Question, yesNo, mrNo},
        {"Enter takes Yes, the default", TMsgIcon::Information, TMsgButtons::YesNo,
         [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, QMessageBox::Information, yesNo, mrYes},
        {"Escape answers No", TMsgIcon::Error, TMsgButtons::YesNo,
         [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, QMessageBox::Critical, yesNo, mrNo},
        {"the title bar answers No", TMsgIcon::Question, TMsgButtons::YesNo,
         [](QMessageBox* b) { b->windowHandle()->close(); }, QMessageBox::Question, yesNo, mrNo},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDialogScript script;
        script.Then(Is<QMessageBox>(), [&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            // Checked inside the step because the box is open only while ShowMessageBox is
            // running.
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            c.answer(box);
        });
        const int result =
            ShowMessageBox(QStringLiteral("本文"), QStringLiteral("見出し"), c.icon, c.buttons);
        ASSERT_TRUE(script.Done());
        // An ASSERT, because the next line indexes the first box and must not run on an empty
        // list.
        ASSERT_EQ(script.Boxes().size(), 1u);
        const TSeenBox& seen = script.Boxes()[0];
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.text, QStringLiteral("本文"));
        EXPECT_EQ(seen.caption, QStringLiteral("見出し"));
        EXPECT_EQ(seen.icon, c.shownIcon);
        EXPECT_EQ(seen.buttons, c.shownButtons);
    }
}

// A form whose button's handler fails, as an unguarded handler of a screen might.
class FailingForm : public TestForm {
public:
    // The form is the button's Qt parent and deletes it; the public pointer only lets the test
    // click it.
    FailingForm() : failing(new QPushButton(QStringLiteral("failing"), this))
    {
        failing->move(10, 120);
        connect(failing, &QPushButton::clicked, this,
                [] { throw std::runtime_error("ディスクがいっぱいです"); });
    }
    QPushButton* failing;
};

TEST(StandardErrorBox, AnErrorEscapingAHandlerIsShownOnceAndTheFormStaysOpen)
{
    FailingForm form;
    bool stillOpen = false;
    TDialogScript script;
    script.Then(IsWindow(&form), [&](QWidget*) {
        // The click's handler throws; its error box is answered by the next step.
        QTest::mouseClick(form.failing, Qt::LeftButton);
        // Read before done(), which hides the form and would make this false in every case.
        stillOpen = form.isVisible();
        // Ends the form's exec() below, which would otherwise keep the test waiting.
        form.done(mrOk);
    });
    script.Box(QStringLiteral("OK"));
    form.exec();
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u) << "shown once";
    const TSeenBox& seen = script.Boxes()[0];
    // The thrown text has no final stop; the box is expected to add one, "です" becoming "です.".
    EXPECT_EQ(seen.text, QStringLiteral("ディスクがいっぱいです."));
    EXPECT_EQ(seen.caption, TApplication::Title());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(stillOpen) << "after the error the screen stays open";
}

}  // namespace
}  // namespace arcsaga::test
