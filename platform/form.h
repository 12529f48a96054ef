// The base of every screen: a QDialog with modal results, default and cancel buttons, the
// create/show/close/destroy events, the screen-centred first show and the outer placement.
#pragma once

#include <QDialog>
#include <QPointer>

class QAbstractButton;
class QPushButton;

namespace arcsaga {

// Modal results, with the platform's codes.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// poScreenCenter: centred on the whole screen right after the first show event, then poDesigned.
enum class TPosition { poScreenCenter, poDesigned };

// A control that wants Escape before the form's cancel button does (a changed masked edit
// puts its text back). TForm asks the focused widget first.
class TEscapeTaker {
public:
    virtual ~TEscapeTaker() = default;
    virtual bool TakeEscape() = 0;  // true when the key was used
};

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Shows the form modally and returns its modal result (closing by the title bar gives mrCancel).
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    // Closes the form with the given result (FormClose runs first).
    void SetModalResult(int result);

    // Enter presses the default button unless another button has the focus; Escape presses the
    // cancel button. Both are ignored while a multi-line text has the focus.
    void SetDefaultButton(QPushButton* button);
    void SetCancelButton(QPushButton* button);
    // A click on the button closes the form with that result.
    void SetButtonModalResult(QAbstractButton* button, int result);

    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }

    // Outer (frame) placement in screen pixels, as the placement store reads and writes it.
    int Top() const;
    int Left() const;
    int Width() const;
    int Height() const;
    void SetTop(int top);
    void SetLeft(int left);
    void SetWidth(int width);
    void SetHeight(int height);

protected:
    // Events of the platform's form. FormCreate is called by each derived constructor at its end
    // (after its widgets exist); FormDestroy by each derived destructor.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormDestroy() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    TPosition position_ = TPosition::poScreenCenter;
    int modalResult_ = mrNone;
    QPointer<QPushButton> defaultButton_;
    QPointer<QPushButton> cancelButton_;
    // Further state (pending outer size, frame margins, ...) belongs to the implementation.
};

}  // namespace arcsaga
