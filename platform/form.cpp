// The form base: modal loop, Enter/Escape, the close and show events, centring and outer placement.
#include "platform/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>

#include "platform/application.h"

namespace arcsaga {

namespace {

// How long after a show the window manager may still change the frame around the form.
constexpr int kFrameSettleMs = 1000;

// Turns the flag on for one scope, and back off however the scope is left.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

TForm::TForm(QWidget* owner) : QDialog(owner)
{
    // A sizeable window with system menu, minimise and maximise buttons, as a form has by default.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    fitEnd_ = new QTimer(this);
    fitEnd_->setSingleShot(true);
    connect(fitEnd_, &QTimer::timeout, this, [this] {
        FitOuterSize();
        fitting_ = false;
    });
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

int TForm::ShowModal()
{
    if (modalLoop_ != nullptr || isVisible())
        return mrNone;  // already showing: the platform refuses a second modal show
    setWindowModality(Qt::ApplicationModal);
    show();
    if (finished_)
        return modalResult_;  // closed by its own show event

    QPointer<TForm> alive(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return mrCancel;
    modalLoop_ = nullptr;
    return modalResult_;
}

void TForm::SetModalResult(int result)
{
    if (result == mrNone) {
        modalResult_ = mrNone;
        return;
    }
    Finish(result);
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
    connect(button, &QAbstractButton::clicked, this, [this, result] { SetModalResult(result); });
}

// ---- outer placement ---------------------------------------------------------------------

QMargins TForm::FrameMargins() const
{
    if (isVisible() && windowHandle() != nullptr)
        return windowHandle()->frameMargins();
    if (frameKnown_)
        return fittedFrame_;
    return kAssumedFrame;
}

QSize TForm::OuterSize() const
{
    if (isVisible() && !fitting_)
        return frameGeometry().size();
    if (sizeRequested_)
        return requestedOuter_;
    return size().grownBy(FrameMargins());
}

int TForm::Top() const
{
    if (isVisible() && !fitting_)
        return frameGeometry().y();
    return originSet_ ? origin_.y() : y();
}

int TForm::Left() const
{
    if (isVisible() && !fitting_)
        return frameGeometry().x();
    return originSet_ ? origin_.x() : x();
}

int TForm::Width() const
{
    return OuterSize().width();
}
int TForm::Height() const
{
    return OuterSize().height();
}

void TForm::SetTop(int top)
{
    SetOrigin(QPoint(Left(), top));
}
void TForm::SetLeft(int left)
{
    SetOrigin(QPoint(left, Top()));
}

void TForm::SetOrigin(QPoint origin)
{
    origin_ = origin;
    originSet_ = true;
    TFlagScope ours(fittingNow_);
    move(origin);
}

void TForm::SetWidth(int width)
{
    SetOuterSize(QSize(width, Height()));
}
void TForm::SetHeight(int height)
{
    SetOuterSize(QSize(Width(), height));
}

void TForm::SetOuterSize(QSize outer)
{
    requestedOuter_ = outer;
    sizeRequested_ = true;
    TFlagScope ours(fittingNow_);
    resize(outer.shrunkBy(FrameMargins()));
}

// Once the window has its real frame, the client is sized so that the outer size is the one
// asked for; a store/restore round trip therefore keeps the size instead of growing by a frame.
void TForm::FitOuterSize()
{
    if (!fitting_ || !isVisible() || windowHandle() == nullptr)
        return;
    const QMargins frame = windowHandle()->frameMargins();
    fittedFrame_ = frame;
    frameKnown_ = true;
    const QSize client = requestedOuter_.shrunkBy(frame);
    TFlagScope ours(fittingNow_);
    if (size() != client)
        resize(client);
    if (originSet_ && frameGeometry().topLeft() != origin_)
        move(origin_);
    if (!frame.isNull()) {
        // The window has its frame: from now on the outer size is what the window really has.
        fitting_ = false;
        fitEnd_->stop();
    }
}

void TForm::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = OuterSize();
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    SetOrigin(QPoint(area.x() + left, area.y() + top));
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (fitting_ && !fittingNow_)
        FitOuterSize();
}

void TForm::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (fitting_ && !fittingNow_)
        FitOuterSize();
}

// ---- show and close ----------------------------------------------------------------------

void TForm::setVisible(bool visible)
{
    if (!visible) {
        if (isVisible() && !fitting_) {
            // Keep the place and size the user gave the window for the time it is hidden.
            requestedOuter_ = frameGeometry().size();
            sizeRequested_ = true;
            origin_ = frameGeometry().topLeft();
            originSet_ = true;
        }
        fitting_ = false;
        fitEnd_->stop();
        QDialog::setVisible(false);
        return;
    }
    if (isVisible() || showing_) {
        QDialog::setVisible(true);
        return;
    }

    closing_ = false;
    finished_ = false;
    modalResult_ = mrNone;
    {
        TFlagScope inShow(showing_);
        FormShow();
    }
    if (finished_)
        return;  // the show event closed the form: it never appears

    requestedOuter_ = OuterSize();
    sizeRequested_ = true;
    if (position_ == TPosition::poScreenCenter) {
        CentreOnScreen();
        position_ = TPosition::poDesigned;
    }
    {
        TFlagScope ours(fittingNow_);
        resize(requestedOuter_.shrunkBy(FrameMargins()));
    }
    // Enter and Escape are the form's, never a push button's own default handling.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

    QDialog::setVisible(true);
    fitting_ = true;
    FitOuterSize();
    fitEnd_->start(kFrameSettleMs);
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

void TForm::Finish(int result)
{
    if (closing_)
        return;
    closing_ = true;
    modalResult_ = result;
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

bool TForm::MultiLineTextHasFocus() const
{
    for (const QWidget* w = QApplication::focusWidget(); w != nullptr && w != this; w = w->parentWidget()) {
        if (qobject_cast<const QPlainTextEdit*>(w) != nullptr || qobject_cast<const QTextEdit*>(w) != nullptr)
            return true;
    }
    return false;
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)) {
        QWidget::keyPressEvent(event);  // not QDialog's: it would reject or press a default
        return;
    }
    event->accept();
    if (MultiLineTextHasFocus())
        return;  // the multi-line text takes both keys

    QWidget* focus = QApplication::focusWidget();
    if (key == Qt::Key_Escape) {
        for (QWidget* w = focus; w != nullptr && w != this; w = w->parentWidget()) {
            if (auto* taker = dynamic_cast<TEscapeTaker*>(w); taker != nullptr && taker->TakeEscape())
                return;
        }
        if (cancelButton_ && cancelButton_->isEnabled() && cancelButton_->isVisible())
            cancelButton_->click();
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(focus);
        button != nullptr && button->window() == this && button->isEnabled()) {
        button->click();
        return;
    }
    if (defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible())
        defaultButton_->click();
}

}  // namespace arcsaga
