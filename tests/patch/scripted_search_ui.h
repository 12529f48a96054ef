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

namespace arcsaga::test {

class ScriptedSearchUi : public TSearchUi {
public:
    // What PromptMatch answers, in turn; once the script is used up, every prompt is skipped.
    std::deque<TPromptResult> answers;
    // Waiting presses on the cancel button. A waiting key-down is true for Enter, false for
    // another key: it is taken by the poll but does not cancel. Each poll takes the first waiting
    // click and the first waiting key-down, as the screens do.
    std::deque<bool> waitingMouse;
    std::deque<bool> waitingKeys;
    // Called inside PromptMatch before it answers, e.g. to rewrite the file behind the run's back
    // or to queue a cancel press while the edit dialog is up.
    std::function<void(const std::vector<std::uint16_t>& words)> onPrompt;
    // Called inside PromptMatch with the whole prompt, its candidate list included.
    std::function<void(const TMatchPrompt& match)> onMatch;
    // Called after each SetProgress with its value, e.g. to shorten the file during the scan.
    std::function<void(int percent)> onProgress;
    std::function<void()> onHideProgress;
    // Called at the start of each CancelPressed, e.g. to queue a press at a moment of the run.
    std::function<void()> onPoll;
    bool failCreateProgress = false;
    bool failHideProgress = false;

    // Every call, e.g. "SetProgress 0", "CancelPressed", "ShowMessage <text>|<caption>|Error".
    std::vector<std::string> calls;
    std::vector<std::vector<std::uint16_t>> promptedWords;
    // Every match offered, with its number, count, position (its candidate list is the run's
    // and gone after it: candidatesAtPrompt keeps what it held).
    std::vector<TMatchPrompt> prompts;
    std::vector<std::vector<std::int64_t>> candidatesAtPrompt;  // each prompt's list of positions
    std::vector<int> progressAtPrompt;                          // the bar while each edit dialog was up
    // The percent panel's text at each of its repaints: as the screens do, each SetProgress or
    // SetProgressText that changes the text repaints it.
    std::vector<std::string> repainted;
    int repaintProgressCount = 0;

    static TPromptResult Answer(int modalResult, std::vector<std::string> texts = {})
    {
        return TPromptResult{modalResult, std::move(texts)};
    }
    // The answer given for candidate `number` (1-based), chosen in the candidate list.
    static TPromptResult For(std::size_t number, TPromptResult answer)
    {
        answer.number = number;
        return answer;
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
    void ShowProgress() override { calls.push_back("ShowProgress"); }
    void SetProgress(int percent) override
    {
        calls.push_back("SetProgress " + std::to_string(percent));
        Show(percent, std::to_string(percent) + " %");
    }
    void SetProgressText(int percent, const std::string& text) override
    {
        calls.push_back("SetProgressText " + std::to_string(percent) + " " + text);
        Show(percent, text);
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
        candidatesAtPrompt.emplace_back();
        for (std::size_t i = 0; match.candidates && i < match.candidates->Count(); ++i)
            candidatesAtPrompt.back().push_back(match.candidates->PositionAt(i));
        progressAtPrompt.push_back(progress_);
        if (onMatch)
            onMatch(match);
        if (onPrompt)
            onPrompt(words);
        if (answers.empty())
            return Answer(mdSkip);
        TPromptResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool CancelPressed() override
    {
        calls.push_back("CancelPressed");
        if (onPoll)
            onPoll();
        const bool byMouse = Take(waitingMouse);
        const bool byKey = Take(waitingKeys);
        return byMouse || byKey;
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

    // The calls after the last edit dialog (all of them when there was none).
    std::vector<std::string> CallsAfterLastPrompt() const
    {
        auto last = calls.end();
        for (auto it = calls.begin(); it != calls.end(); ++it) {
            if (it->rfind("PromptMatch", 0) == 0)
                last = it;
        }
        return std::vector<std::string>(last == calls.end() ? calls.begin() : last + 1, calls.end());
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
    static bool Take(std::deque<bool>& waiting)
    {
        if (waiting.empty())
            return false;
        const bool cancels = waiting.front();
        waiting.pop_front();
        return cancels;
    }

    // The bar and the panel as the screens show them: the panel repainted when its text changes.
    void Show(int percent, const std::string& text)
    {
        if (text != text_)
            repainted.push_back(text);
        text_ = text;
        progress_ = percent;
        if (onProgress)
            onProgress(percent);
    }

    int progress_ = 0;
    std::string text_ = "0 %";  // the panel's designed text
};

}  // namespace arcsaga::test
