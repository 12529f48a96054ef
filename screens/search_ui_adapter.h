// The search screens' side of a run: the progress dialog's life, the edit dialog and the closing
// message.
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

    // The first call of a run makes the progress dialog (the hourglass, the scan's input filter)
    // and shows it; the percent panel is repainted at once whenever its text changes.
    void Progress(int percent, const std::string& text) override;
    bool Cancelled() override;
    // After the dialog the progress window is brought forward and drawn again; after a skip it
    // is drawn once more.
    TPromptResult Prompt(const TMatchPrompt& match) override;
    // The progress dialog is hidden and destroyed (the cursor restored) before the message.
    void Closing(const TSearchReport& report) override;

    // The progress dialog while a run has one, else null.
    TProgressDialog* ProgressDialog() const { return progress_.get(); }

private:
    void CreateProgress();
    // The bar at percent and the panel reading text, the panel repainted when the text changed.
    void SetProgressText(int percent, const std::string& text);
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
