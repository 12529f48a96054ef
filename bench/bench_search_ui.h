// A TSearchUi for the benchmark: no screen, and "変更" with the values found, at every match.
#pragma once

#include <optional>

#include "patch/entry_value.h"
#include "patch/search_ui.h"

namespace arcsaga::bench {

class TBenchSearchUi : public TSearchUi {
public:
    void CreateProgress() override {}
    void SetProgress(int n) override { progress_ = n; }
    void ShowProgress() override {}
    void SetPercentText(const std::string& text) override { percentText_ = text; }
    void RepaintPercent() override {}
    void RepaintProgress() override {}
    TPromptResult PromptMatch(const TMatchPrompt& match) override {
        TPromptResult result{mdChange, {}};
        for (std::uint16_t word : match.words) result.texts.push_back(TextOfWord(word));
        ++prompts_;
        return result;
    }
    bool CancelPressed(TCancelKind) override { return false; }
    void HideProgress() override {}
    void DestroyProgress() override {}
    void ShowMessage(const std::string&, const std::string&, TMessageIcon) override {}

    int prompts() const { return prompts_; }

private:
    int progress_ = 0;
    int prompts_ = 0;
    std::string percentText_;
};

}  // namespace arcsaga::bench
