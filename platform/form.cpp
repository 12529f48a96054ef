// The form base: its life, the modal loop, the close and show events, the designed origin.
#include "platform/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>

#include <exception>

#include "platform/application.h"

namespace arcsaga {

TForm::TForm(QWidget* owner) : QDialog(owner), geometry_(*this)
{
    // A sizeable window with system menu, minimise and maximise buttons, as a form has by default.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
}

TForm::~TForm() = default;

void TFormLife::Create(TForm& form)
{
    form.FormCreate();
}

void TFormLife::Destroy(TForm& form)
{
    form.FormDestroy();
}

void TFormLife::operator()(TForm* form) const
{
    if (form == nullptr)
        return;
    Destroy(*form);
    delete form;
}

int TForm::exec()
{
    if (modalLoop_ != nullptr || isVisible())
        return mrNone;  // already showing: the platform refuses a second modal show
    setWindowModality(Qt::ApplicationModal);
    show();
    if (finished_)
        return result();  // closed by its own show event

    QPointer<TForm> alive(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return mrCancel;
    modalLoop_ = nullptr;
    return result();
}

void TForm::SetDefaultButton(QPushButton* button)
{
    defaultButton_ = button;
    if (button != nullptr) {
        button->setAutoDefault(false);
        button->setDefault(true);
    }
}

void TForm::SetCancelButton(QPushButton* button)
{
    cancelButton_ = button;
    if (button != nullptr)
        button->setAutoDefault(false);
}

void TForm::SetButtonModalResult(QAbstractButton* button, int result)
{
    connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    geometry_.WindowMovedOrResized();
}

void TForm::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    geometry_.WindowMovedOrResized();
}

// ---- show and close ----------------------------------------------------------------------

void TForm::setVisible(bool visible)
{
    if (!visible) {
        geometry_.BeforeHide();
        QDialog::setVisible(false);
        return;
    }
    if (isVisible() || showing_) {
        QDialog::setVisible(true);
        return;
    }

    closing_ = false;
    finished_ = false;
    setResult(mrNone);
    showing_ = true;
    try {
        FormShow();
    } catch (...) {
        showing_ = false;
        throw;
    }
    showing_ = false;
    if (finished_)
        return;  // the show event closed the form: it never appears

    geometry_.BeforeShow(position_ == TPosition::poScreenCenter);
    position_ = TPosition::poDesigned;
    // Enter and Escape are the form's, never a push button's own default handling.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

    QDialog::setVisible(true);
    geometry_.AfterShow();
}

void TForm::Finish(int result)
{
    if (closing_)
        return;
    closing_ = true;
    setResult(result);
    try {
        FormClose();
    } catch (const std::exception& error) {
        // The screen still closes; the failure is reported like any other escaped error.
        ShowStandardError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowStandardError(UnknownErrorText());
    }
    finished_ = true;
    QDialog::done(result);
    if (modalLoop_ != nullptr)
        modalLoop_->exit(0);
}

void TForm::done(int result)
{
    // QDialog's reject() and close event pass 0; for a form that is a cancel.
    Finish(result == QDialog::Rejected ? mrCancel : result);
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (!closing_)
        Finish(mrCancel);
    event->accept();
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name == kDesignedLeft)
            SetLeft(property(kDesignedLeft).toInt());
        else if (name == kDesignedTop)
            SetTop(property(kDesignedTop).toInt());
    }
    return QDialog::event(event);
}

// ---- keys --------------------------------------------------------------------------------

void TForm::keyPressEvent(QKeyEvent* event)
{
    if (!TakeEnterOrEscape(*this, *event, defaultButton_, cancelButton_))
        QWidget::keyPressEvent(event);  // not QDialog's: it would reject or press a default
}

}  // namespace arcsaga
