// A TSearchUi for tests: records every call in order and answers prompts and cancel polls from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "patch/entry_value.h"
#include "patch/search_ui.h"

namespace arcsaga::testing {

class ScriptedSearchUi : public TSearchUi {
public:
    // What PromptMatch answers, in turn; once the script is used up, every prompt is skipped.
    std::deque<TPromptResult> answers;
    // Waiting presses on the cancel button. A waiting key-down is true for Enter, false for
    // another key: it is taken by the poll but does not cancel.
    std::deque<bool> waitingMouse;
    std::deque<bool> waitingKeys;
    // Called inside PromptMatch before it answers, e.g. to rewrite the file behind the run's back
    // or to queue a cancel press while the edit dialog is up.
    std::function<void(const std::vector<std::uint16_t>& words)> onPrompt;
    std::function<void()> onHideProgress;
    bool failCreateProgress = false;
    bool failHideProgress = false;

    // Every call, e.g. "SetProgress 0", "CancelPressed Mouse", "ShowMessage <text>|<caption>|Error".
    // The bar position is the one last set: the run keeps its own and never reads it back.
    std::vector<std::string> calls;
    std::vector<std::vector<std::uint16_t>> promptedWords;
    std::vector<TMatchPrompt> prompts;   // every match offered, with its number, count, position
    std::vector<int> progressAtPrompt;   // the bar position while each edit dialog was up
    std::vector<std::string> repainted;  // the percent text at each RepaintPercent
    int repaintProgressCount = 0;

    static TPromptResult Answer(int modalResult, std::vector<std::string> texts = {})
    {
        return TPromptResult{modalResult, std::move(texts)};
    }
    // "変更" with the fields showing these values.
    static TPromptResult Change(const std::vector<int>& values)
    {
        std::vector<std::string> texts;
        for (int v : values) texts.push_back(std::to_string(v));
        return Answer(mdChange, std::move(texts));
    }

    void CreateProgress() override
    {
        calls.push_back("CreateProgress");
        if (failCreateProgress)
            throw std::runtime_error("cannot create the progress dialog");
    }
    void SetProgress(int n) override
    {
        calls.push_back("SetProgress " + std::to_string(n));
        progress_ = n;
    }
    void ShowProgress() override { calls.push_back("ShowProgress"); }
    void SetPercentText(const std::string& text) override
    {
        calls.push_back("SetPercentText " + text);
        percentText_ = text;
    }
    void RepaintPercent() override
    {
        calls.push_back("RepaintPercent");
        repainted.push_back(percentText_);
    }
    void RepaintProgress() override
    {
        calls.push_back("RepaintProgress");
        ++repaintProgressCount;
    }
    TPromptResult PromptMatch(const TMatchPrompt& match) override
    {
        const std::vector<std::uint16_t>& words = match.words;
        std::string call = "PromptMatch";
        for (std::size_t i = 0; i < words.size(); ++i) {
            call += i == 0 ? ' ' : ',';
            call += TextOfWord(words[i]);
        }
        calls.push_back(call);
        promptedWords.push_back(words);
        prompts.push_back(match);
        progressAtPrompt.push_back(progress_);
        if (onPrompt)
            onPrompt(words);
        if (answers.empty())
            return Answer(mdSkip);
        TPromptResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool CancelPressed(TCancelKind kind) override
    {
        const bool mouse = kind == TCancelKind::Mouse;
        calls.push_back(mouse ? "CancelPressed Mouse" : "CancelPressed Enter");
        std::deque<bool>& waiting = mouse ? waitingMouse : waitingKeys;
        if (waiting.empty())
            return false;
        const bool cancels = waiting.front();
        waiting.pop_front();
        return cancels;
    }
    void HideProgress() override
    {
        calls.push_back("HideProgress");
        if (onHideProgress)
            onHideProgress();
        if (failHideProgress)
            throw std::runtime_error("cannot hide the progress dialog");
    }
    void DestroyProgress() override { calls.push_back("DestroyProgress"); }
    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) override
    {
        static const char* const kIcons[] = {"Information", "Warning", "Error", "Question"};
        calls.push_back("ShowMessage " + text + "|" + caption + "|" + kIcons[static_cast<int>(icon)]);
    }

    // The calls whose text starts with prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        }
        return found;
    }

private:
    int progress_ = 0;
    std::string percentText_;
};

}  // namespace arcsaga::testing
