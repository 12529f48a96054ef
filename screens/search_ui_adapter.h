// The search screens' side of a run: the progress dialog, the edit dialog and the message box.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "patch/search_ui.h"
#include "platform/form.h"

class QWidget;

namespace arcsaga {

class TCancelFilter;
class TEditDialog;
class TProgressDialog;

// Makes a new edit dialog of the run's record kind, owned by the window the run belongs to.
using TEditDialogMaker = std::function<TFormPtr<TEditDialog>()>;

class TQtSearchUi : public TSearchUi {
public:
    // owner: the window that owns the progress dialog and the run's messages.
    TQtSearchUi(QWidget& owner, TEditDialogMaker makeEditDialog);
    ~TQtSearchUi() override;

    void CreateProgress() override;
    void ShowProgress() override;
    void SetProgress(int percent) override;
    void SetProgressText(int percent, const std::string& text) override;
    void RepaintProgress() override;
    bool CancelPressed() override;
    TPromptResult PromptMatch(const TMatchPrompt& match) override;
    void HideProgress() override;
    void DestroyProgress() override;
    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) override;

    // The progress dialog while a run has one, else null.
    TProgressDialog* Progress() const { return progress_.get(); }

private:
    // In front of the run's other windows, active, "中止" focused, drawn now.
    void BringProgressForward();

    QWidget& owner_;
    TEditDialogMaker makeEditDialog_;
    TFormPtr<TProgressDialog> progress_;
    std::unique_ptr<TCancelFilter> filter_;
    // When the last poll served the window system's events: the polls between serve none.
    std::optional<std::chrono::steady_clock::time_point> served_;
};

}  // namespace arcsaga
