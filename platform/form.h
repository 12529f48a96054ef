// The base of every screen: a QDialog with modal results, default and cancel buttons, the
// create/show/close/destroy events, the screen-centred first show and the outer placement (its
// own class, TOuterGeometry); Enter and Escape as form_keys.h handles them.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <memory>
#include <utility>

#include "platform/form_keys.h"
#include "platform/modal_result.h"
#include "platform/outer_geometry.h"

class QAbstractButton;
class QPushButton;
class QEventLoop;

namespace arcsaga {

// poScreenCenter: centred on the whole screen right after the first show event, then poDesigned.
enum class TPosition { poScreenCenter, poDesigned };

class TForm;

// The life of a form: MakeForm constructs it and then runs its FormCreate, when the whole form
// exists (a constructor cannot call the most derived override); the pointer it returns runs the
// form's FormDestroy before the form is destroyed, while the whole form still exists.
struct TFormLife {
    static void Create(TForm& form);
    static void Destroy(TForm& form);
    void operator()(TForm* form) const;
};

template <class Form>
using TFormPtr = std::unique_ptr<Form, TFormLife>;

template <class Form, class... Args>
TFormPtr<Form> MakeForm(Args&&... args)
{
    TFormPtr<Form> form(new Form(std::forward<Args>(args)...));
    TFormLife::Create(*form);
    return form;
}

class TForm : public QDialog {
    Q_OBJECT
    friend struct TFormLife;

public:
    // The frame assumed around a form whose window has no frame yet (see TOuterGeometry).
    static constexpr QMargins kAssumedFrame = TOuterGeometry::kAssumedFrame;

    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Shows the form modally and returns its modal result, also kept as result() (closing by the
    // title bar, reject() or a form destroyed in its loop give mrCancel; a form already shown is
    // refused with mrNone). It runs its own loop rather than QDialog::exec(), which shows the
    // form and then waits for a close: a form closed by its own show event (FormShow) would
    // leave QDialog::exec() waiting for ever, and a form destroyed in the loop would give 0.
    int exec() override;
    // Closes the form with the given result, once per showing (FormClose runs first); QDialog's
    // 0 (reject(), the close event) is mrCancel.
    void done(int result) override;

    // Enter presses the default button unless another button has the focus; Escape presses the
    // cancel button. Both are ignored while a multi-line text has the focus.
    void SetDefaultButton(QPushButton* button);
    void SetCancelButton(QPushButton* button);
    // A click on the button closes the form with that result.
    void SetButtonModalResult(QAbstractButton* button, int result);

    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }

    // Outer (frame) placement in screen pixels, as the placement store reads and writes it
    // (four integers, not Qt's saveGeometry() blob: see TOuterGeometry).
    int Top() const { return geometry_.Top(); }
    int Left() const { return geometry_.Left(); }
    int Width() const { return geometry_.Width(); }
    int Height() const { return geometry_.Height(); }
    void SetTop(int top) { geometry_.SetTop(top); }
    void SetLeft(int left) { geometry_.SetLeft(left); }
    void SetWidth(int width) { geometry_.SetWidth(width); }
    void SetHeight(int height) { geometry_.SetHeight(height); }

    // The designed origin of a form, given in its .ui file as the dynamic properties
    // "designedLeft" and "designedTop" (uic drops the x and y of a form's geometry).
    static constexpr const char* kDesignedLeft = "designedLeft";
    static constexpr const char* kDesignedTop = "designedTop";

    void setVisible(bool visible) override;

protected:
    // Events of the platform's form. FormCreate runs once the form is made by MakeForm (after
    // its widgets exist); FormDestroy when its pointer lets it go. FormShow runs each time
    // the form is about to be shown, before it is centred and visible; closing the form there
    // keeps it from being shown at all.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormDestroy() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void Finish(int result);

    TPosition position_ = TPosition::poScreenCenter;
    QPointer<QPushButton> defaultButton_;
    QPointer<QPushButton> cancelButton_;

    TOuterGeometry geometry_;

    bool showing_ = false;   // inside setVisible(true), before the window is visible
    bool closing_ = false;   // FormClose ran for this showing
    bool finished_ = false;  // closed since the last show
    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace arcsaga
