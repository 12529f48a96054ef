// A TSearchUi for tests: records every call in order and answers prompts and cancel polls from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "patch/entry_value.h"
#include "patch/search_report.h"
#include "patch/search_ui.h"

namespace arcsaga::test {

class ScriptedSearchUi : public TSearchUi {
public:
    // What Prompt answers, in turn; once the script is used up, every prompt is skipped.
    std::deque<TPromptResult> answers;
    // Waiting presses on the cancel button. A waiting key-down is true for Enter, false for
    // another key: it is taken by the poll but does not cancel. Each poll takes the first waiting
    // click and the first waiting key-down, as the screens do.
    std::deque<bool> waitingMouse;
    std::deque<bool> waitingKeys;
    // Called inside Prompt before it answers, e.g. to rewrite the file behind the run's back
    // or to queue a cancel press while the edit dialog is up.
    std::function<void(const std::vector<std::uint16_t>& words)> onPrompt;
    // Called inside Prompt with the whole prompt, its candidate list included.
    std::function<void(const TMatchPrompt& match)> onMatch;
    // Called after each Progress with its value, e.g. to shorten the file during the scan.
    std::function<void(int percent)> onProgress;
    // Called inside Closing with the report, e.g. to look at the files once the run is done.
    std::function<void(const TSearchReport& report)> onClosing;
    // Called at the start of each Cancelled, e.g. to queue a press at a moment of the run.
    std::function<void()> onPoll;
    bool failProgress = false;  // the first Progress throws, as a dialog that cannot be made

    // Every call: "Progress 5" (the panel reading "5 %"), "Progress 40 <text>" (any other text),
    // "Cancelled", "Prompt 1,2,3", "Closing <text>|<caption>|Error" (the report's closing message).
    std::vector<std::string> calls;
    std::vector<std::vector<std::uint16_t>> promptedWords;
    // Every match offered, with its number, count, position (its candidate list is the run's
    // and gone after it: candidatesAtPrompt keeps what it held).
    std::vector<TMatchPrompt> prompts;
    std::vector<std::vector<std::int64_t>> candidatesAtPrompt;  // each prompt's list of positions
    std::vector<int> progressAtPrompt;                          // the bar while each edit dialog was up
    // The percent panel's texts in the order the run showed them, each change once (the
    // screens repaint the panel at each).
    std::vector<std::string> shownTexts;
    std::vector<TSearchReport> reports;  // the report of each Closing

    static TPromptResult Answer(int modalResult, std::vector<std::string> texts = {})
    {
        return TPromptResult{modalResult, std::move(texts)};
    }
    // The answer given for the candidate at index, chosen in the candidate list.
    static TPromptResult For(std::size_t index, TPromptResult answer)
    {
        answer.index = index;
        return answer;
    }
    // "変更" with the fields showing these values.
    static TPromptResult Change(const std::vector<int>& values)
    {
        std::vector<std::string> texts;
        for (int v : values) texts.push_back(std::to_string(v));
        return Answer(mdChange, std::move(texts));
    }

    void Progress(int percent, const std::string& text) override
    {
        calls.push_back("Progress " + std::to_string(percent) +
                        (text == PercentText(percent) ? "" : " " + text));
        if (std::exchange(failProgress, false))
            throw std::runtime_error("cannot make the progress dialog");
        if (text != text_)
            shownTexts.push_back(text);
        text_ = text;
        progress_ = percent;
        if (onProgress)
            onProgress(percent);
    }
    TPromptResult Prompt(const TMatchPrompt& match) override
    {
        const std::vector<std::uint16_t>& words = match.words;
        std::string call = "Prompt";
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
    bool Cancelled() override
    {
        calls.push_back("Cancelled");
        if (onPoll)
            onPoll();
        const bool byMouse = Take(waitingMouse);
        const bool byKey = Take(waitingKeys);
        return byMouse || byKey;
    }
    void Closing(const TSearchReport& report) override
    {
        static const char* const kIcons[] = {"Information", "Warning", "Error", "Question"};
        const TClosingMessage message = ClosingMessageOf(report);
        calls.push_back("Closing " + message.text + "|" + message.caption + "|" +
                        kIcons[static_cast<int>(message.icon)]);
        reports.push_back(report);
        if (onClosing)
            onClosing(report);
    }

    // The calls after the last edit dialog (all of them when there was none).
    std::vector<std::string> CallsAfterLastPrompt() const
    {
        auto last = calls.end();
        for (auto it = calls.begin(); it != calls.end(); ++it) {
            if (it->rfind("Prompt ", 0) == 0)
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

    int progress_ = 0;
    std::string text_ = "0 %";  // the panel's designed text
};

}  // namespace arcsaga::test
