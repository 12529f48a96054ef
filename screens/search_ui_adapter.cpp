// The Qt side of a run: the progress dialog from the run's first progress to its end, the edit
// dialog at each match, the closing message.
#include "screens/search_ui_adapter.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <optional>
#include <utility>

#include "platform/cancel_filter.h"
#include "platform/cursor_guard.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "patch/search_report.h"
#include "screens/progress_dialog.h"
#include "screens/edit_dialog.h"

namespace arcsaga {

namespace {

constexpr auto kServeEvery = std::chrono::milliseconds(2);

TMsgIcon IconOf(TMessageIcon icon)
{
    switch (icon) {
    case TMessageIcon::Information: return TMsgIcon::Information;
    case TMessageIcon::Warning: return TMsgIcon::Warning;
    case TMessageIcon::Error: return TMsgIcon::Error;
    case TMessageIcon::Question: return TMsgIcon::Question;
    }
    return TMsgIcon::Information;
}

}  // namespace

TQtSearchUi::TQtSearchUi(QWidget& owner, TEditDialogMaker makeEditDialog)
    : owner_(owner), makeEditDialog_(std::move(makeEditDialog))
{
}

TQtSearchUi::~TQtSearchUi() = default;

void TQtSearchUi::CreateProgress()
{
    progress_ = MakeForm<TProgressDialog>(&owner_);
    // From here to the end of the run the program takes no input but presses of "中止".
    filter_ = std::make_unique<TCancelFilter>(progress_->btnCancel1());
}

void TQtSearchUi::Progress(int percent, const std::string& text)
{
    const bool first = !progress_;
    if (first)
        CreateProgress();
    SetProgressText(percent, text);
    if (first) {
        progress_->show();
        BringProgressForward();
    }
}

void TQtSearchUi::SetProgressText(int percent, const std::string& text)
{
    progress_->ProgressBar1()->setValue(percent);
    const QString shown = QString::fromStdString(text);
    // The panel is repainted only when its text changes; the bar and the text are set always.
    const bool changed = progress_->Panel1()->text() != shown;
    progress_->Panel1()->setText(shown);
    if (changed)
        progress_->Panel1()->repaint();
}

void TQtSearchUi::BringProgressForward()
{
    progress_->raise();
    progress_->activateWindow();
    progress_->btnCancel1()->setFocus(Qt::ActiveWindowFocusReason);
    progress_->repaint();
}

TPromptResult TQtSearchUi::Prompt(const TMatchPrompt& match)
{
    // Input made before the dialog appears must not answer it: what is waiting goes through the
    // scan's filter first, and a press of "中止" among it ends the run without the dialog (the
    // run's polls right after this take it).
    if (filter_ && filter_->PressWaiting())
        return TPromptResult{mrNone, {}};
    const TFormPtr<TEditDialog> dialog = makeEditDialog_();
    dialog->ShowMatch(match);
    TPromptResult result;
    {
        // The edit dialog's modal loop serves input as usual, under the normal cursor.
        std::optional<TCancelFilter::TSuspension> open;
        if (filter_)
            open.emplace(*filter_);
        TCursorGuard normal(Qt::ArrowCursor);
        result.modalResult = dialog->exec();
    }
    // The closed dialog hands the focus back to the search screen; the progress window takes it
    // again and is drawn at once, before the rest of the run (the backup copy of a change, or
    // the scan after a skip) goes on.
    if (progress_ && progress_->isVisible())
        BringProgressForward();
    if (result.modalResult == mdChange)
        result.texts = dialog->Texts();
    // A skip draws the progress window once more, before the scan goes on.
    if (result.modalResult == mdSkip && progress_)
        progress_->repaint();
    // The candidate chosen in the dialog's list, if the user went to another one.
    result.index = dialog->Index();
    return result;
}

bool TQtSearchUi::Cancelled()
{
    if (!filter_)
        return false;
    // One pass of the event loop serves both kinds of press (a click, Enter or Space), and only
    // every kServeEvery: the run polls far more often, and a pass costs as much as scanning
    // megabytes. A press is still taken within a few milliseconds.
    const auto now = std::chrono::steady_clock::now();
    const bool serve = !served_ || now - *served_ >= kServeEvery;
    if (serve)
        served_ = now;
    return filter_->TakePresses(serve);
}

void TQtSearchUi::Closing(const TSearchReport& report)
{
    if (progress_)
        progress_->hide();
    served_.reset();
    filter_.reset();
    progress_.reset();
    const TClosingMessage closing = ClosingMessageOf(report);
    ShowMessageBox(QString::fromStdString(closing.text), QString::fromStdString(closing.caption),
                   IconOf(closing.icon));
}

}  // namespace arcsaga
