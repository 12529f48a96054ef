// The search screens' side of a run: the progress dialog, the edit dialog and the message box.
#pragma once

#include <memory>

#include "patch/search_ui.h"

namespace arcsaga {

class TCancelFilter;
class TSearchScreen;
class TfrmProgress1;

class TQtSearchUi : public TSearchUi {
public:
    explicit TQtSearchUi(TSearchScreen& screen);
    ~TQtSearchUi() override;

    void CreateProgress() override;
    void SetProgress(int n) override;
    int GetProgress() const override;
    void ShowProgress() override;
    void SetPercentText(const std::string& text) override;
    void RepaintPercent() override;
    void RepaintProgress() override;
    TPromptResult PromptMatch(const TRecordLayout& layout,
                              const std::vector<std::uint16_t>& words) override;
    bool CancelPressed(TCancelKind kind) override;
    void HideProgress() override;
    void DestroyProgress() override;
    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) override;

    // The progress dialog while a run has one, else null.
    TfrmProgress1* Progress() const { return progress_.get(); }

private:
    TSearchScreen& screen_;
    std::unique_ptr<TfrmProgress1> progress_;
    std::unique_ptr<TCancelFilter> filter_;
};

}  // namespace arcsaga
