// TForm: modal results of every way to close, Enter and Escape, the show and close events,
// centring on the screen and the outer size.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "support/dialog_script.h"
#include "support/find_child.h"
#include "tests/platform/test_form.h"

namespace arcsaga::test {
namespace {

constexpr int kStayedOpen = 99;  // the result a test gives a form that a key did not close

// Shows the form modally, runs `act` once it is up and returns exec()'s result.
int RunModal(TestForm& form, const std::function<void(TestForm&)>& act)
{
    TDialogScript script;
    script.Then(IsWindow(&form), [&form, &act](QWidget*) {
        QApplication::setActiveWindow(&form);
        act(form);
    });
    const int result = form.exec();
    EXPECT_TRUE(script.Done());
    return result;
}

struct CloseCase {
    const char* name;
    std::function<void(TestForm&)> close;
    int result;
};

TEST(FormClosing, EachWayGivesItsResultAndRunsFormCloseOnce)
{
    const CloseCase cases[] = {
        {"click OK", [](TestForm& f) { QTest::mouseClick(f.ok, Qt::LeftButton); }, mrOk},
        {"click Cancel", [](TestForm& f) { QTest::mouseClick(f.cancel, Qt::LeftButton); }, mrCancel},
        {"click Ignore", [](TestForm& f) { QTest::mouseClick(f.ignore, Qt::LeftButton); }, mrIgnore},
        // The window system's close request, as the title bar's close box sends it.
        {"title bar", [](TestForm& f) { f.windowHandle()->close(); }, mrCancel},
        {"close()", [](TestForm& f) { f.close(); }, mrCancel},
        {"reject()", [](TestForm& f) { f.reject(); }, mrCancel},
        {"result set twice",
         [](TestForm& f) {
             f.done(mrYes);
             f.done(mrNo);
         },
         mrYes},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestForm form;
        EXPECT_EQ(RunModal(form, c.close), c.result);
        EXPECT_EQ(form.result(), c.result);
        EXPECT_EQ(form.closes, 1) << "FormClose runs once per close";
        EXPECT_FALSE(form.isVisible());
    }
}

struct KeyCase {
    const char* name;
    const char* focus;  // objectName of the widget given the focus
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(TestForm&)> prepare;
    int result;  // kStayedOpen: the key closed nothing
};

TEST(FormKeys, EnterAndEscapeAsTheFormHandlesThem)
{
    const auto none = [](TestForm&) {};
    const KeyCase cases[] = {
        {"Enter in a line presses the default button", "line", Qt::Key_Return, Qt::NoModifier, none, mrOk},
        {"keypad Enter too", "line", Qt::Key_Enter, Qt::KeypadModifier, none, mrOk},
        {"Enter presses the focused button", "ignore", Qt::Key_Return, Qt::NoModifier, none, mrIgnore},
        {"Enter on the cancel button presses it", "cancel", Qt::Key_Return, Qt::NoModifier, none, mrCancel},
        {"Escape presses the cancel button", "line", Qt::Key_Escape, Qt::NoModifier, none, mrCancel},
        {"Escape on a button presses cancel", "ignore", Qt::Key_Escape, Qt::NoModifier, none, mrCancel},
        {"an unchanged escape taker lets Escape through", "taker", Qt::Key_Escape, Qt::NoModifier, none,
         mrCancel},
        {"a changed escape taker uses Escape", "taker", Qt::Key_Escape, Qt::NoModifier,
         [](TestForm& f) { f.taker->changed = true; }, kStayedOpen},
        {"Enter does nothing in the notes text", "memo", Qt::Key_Return, Qt::NoModifier, none, kStayedOpen},
        {"Escape does nothing in the notes text", "memo", Qt::Key_Escape, Qt::NoModifier, none, kStayedOpen},
        {"a disabled default button is not pressed", "line", Qt::Key_Return, Qt::NoModifier,
         [](TestForm& f) { f.ok->setEnabled(false); }, kStayedOpen},
        {"Ctrl+Enter is not Enter", "line", Qt::Key_Return, Qt::ControlModifier, none, kStayedOpen},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestForm form;
        c.prepare(form);
        const int result = RunModal(form, [&c](TestForm& f) {
            auto* target = FindChild<QWidget>(&f, c.focus);
            target->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), target);
            QTest::keyClick(target, c.key, c.modifiers);
            if (f.isVisible())
                f.done(kStayedOpen);
        });
        EXPECT_EQ(result, c.result);
        if (c.result == kStayedOpen) {
            EXPECT_FALSE(form.taker->changed) << "the taker, if changed, used the key";
        }
    }
}

// A key pressed at once after a dialog over the form closed reaches the form's focused control
// while Qt has not yet made the form the active window again (seen under load on X11): the key
// is taken for the control it reached, not for whatever the application calls focused then.
TEST(FormKeys, AKeyBeforeTheFormIsActiveAgainIsTakenForItsFocusedControl)
{
    const KeyCase cases[] = {
        {"Enter presses the focused button", "ignore", Qt::Key_Return, Qt::NoModifier, {}, mrIgnore},
        {"Enter does nothing in the notes text", "memo", Qt::Key_Return, Qt::NoModifier, {}, kStayedOpen},
        {"Escape does nothing in the notes text", "memo", Qt::Key_Escape, Qt::NoModifier, {}, kStayedOpen},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestForm form;
        const int result = RunModal(form, [&c](TestForm& f) {
            auto* target = FindChild<QWidget>(&f, c.focus);
            target->setFocus();
            QApplication::setActiveWindow(nullptr);
            ASSERT_EQ(QApplication::focusWidget(), nullptr);
            ASSERT_EQ(f.focusWidget(), target);
            QTest::keyClick(target, c.key, c.modifiers);
            if (f.isVisible())
                f.done(kStayedOpen);
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST(FormShowEvent, ClosingInTheShowEventKeepsTheFormOffTheScreen)
{
    TestForm form;
    bool visibleDuringShowEvent = true;
    form.onShow = [&visibleDuringShowEvent](TestForm& f) {
        visibleDuringShowEvent = f.isVisible();
        f.close();
    };
    // No poll: exec() must return by itself, without a modal loop.
    EXPECT_EQ(form.exec(), mrCancel);
    EXPECT_FALSE(visibleDuringShowEvent) << "FormShow runs before the form becomes visible";
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.shows, 1);
    EXPECT_EQ(form.closes, 1);
}

TEST(FormShowEvent, RunsAtEveryShowAndTheCloseEventAtEveryClose)
{
    TestForm form;
    for (int round = 1; round <= 2; ++round) {
        EXPECT_EQ(RunModal(form, [](TestForm& f) { f.done(mrOk); }), mrOk);
        EXPECT_EQ(form.shows, round);
        EXPECT_EQ(form.closes, round);
    }
}

QRect PrimaryScreen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

TEST(FormPlacement, FirstShowCentresOnTheScreenThenKeepsItsPlace)
{
    TestForm form;
    ASSERT_EQ(form.Position(), TPosition::poScreenCenter);
    const QRect screen = PrimaryScreen();
    QPoint centred;
    QPoint second;
    RunModal(form, [&](TestForm& f) {
        centred = {f.Left(), f.Top()};
        f.SetLeft(centred.x() + 17);
        f.done(mrOk);
    });
    EXPECT_EQ(centred.x(), screen.x() + (screen.width() - form.Width()) / 2);
    EXPECT_EQ(centred.y(), screen.y() + (screen.height() - form.Height()) / 2);
    EXPECT_EQ(form.Position(), TPosition::poDesigned);
    RunModal(form, [&](TestForm& f) {
        second = {f.Left(), f.Top()};
        f.done(mrOk);
    });
    EXPECT_EQ(second, centred + QPoint(17, 0)) << "a later show leaves the form where it was";
}

TEST(FormPlacement, AFormLargerThanTheScreenIsCentredAtZero)
{
    TestForm form;
    const QRect screen = PrimaryScreen();
    form.SetWidth(screen.width() + 301);
    form.SetHeight(screen.height() + 301);
    QPoint shownAt;
    RunModal(form, [&](TestForm& f) {
        shownAt = {f.Left(), f.Top()};
        f.done(mrOk);
    });
    EXPECT_EQ(shownAt, screen.topLeft());
}

TEST(FormPlacement, OuterSizeIsTheOneAskedForOnceShown)
{
    TestForm form;
    // Before the window has a frame, the designed outer size is the client plus the assumed frame.
    EXPECT_EQ(form.Width(), 300 + TForm::kAssumedFrame.left() + TForm::kAssumedFrame.right());
    EXPECT_EQ(form.Height(), 200 + TForm::kAssumedFrame.top() + TForm::kAssumedFrame.bottom());
    form.SetWidth(333);
    form.SetHeight(222);
    QSize outer;
    QSize frame;
    RunModal(form, [&](TestForm& f) {
        outer = f.frameGeometry().size();
        frame = f.frameGeometry().size() - f.geometry().size();
        f.done(mrOk);
    });
    EXPECT_EQ(outer, QSize(333, 222)) << "the client was fitted to the real frame";
    EXPECT_EQ(form.Width(), 333);
    EXPECT_EQ(form.Height(), 222);
    EXPECT_EQ(form.size(), QSize(333, 222) - frame);
}

TEST(FormPlacement, DesignedOriginComesFromTheFormsProperties)
{
    TestForm form;
    form.setProperty(TForm::kDesignedLeft, 604);
    form.setProperty(TForm::kDesignedTop, 104);
    EXPECT_EQ(form.Left(), 604);
    EXPECT_EQ(form.Top(), 104);
}

}  // namespace
}  // namespace arcsaga::test

namespace arcsaga::test {
namespace {

// A form that notes its create and destroy events, and whether its whole self existed then.
class LifeForm : public TForm {
public:
    explicit LifeForm(std::vector<std::string>& log) : log_(log) { log_.push_back("constructed"); }
    ~LifeForm() override { log_.push_back("destructed"); }

protected:
    void FormCreate() override { log_.push_back("create"); }
    void FormDestroy() override { log_.push_back("destroy"); }

private:
    std::vector<std::string>& log_;
};

// A form made by a constructor that called its own FormCreate would run the base's empty one
// (virtual calls in a constructor stop at the class being built), and a destructor could not
// reach the derived FormDestroy: the form machinery runs both around the whole form.
TEST(FormLife, MakeFormRunsTheFormsOwnCreateOnceAndItsPointerTheDestroyBeforeTheDestructor)
{
    std::vector<std::string> log;
    {
        const TFormPtr<LifeForm> form = MakeForm<LifeForm>(log);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], "constructed");
        EXPECT_EQ(log[1], "create");
    }
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "destroy");
    EXPECT_EQ(log[3], "destructed");
}

}  // namespace
}  // namespace arcsaga::test
