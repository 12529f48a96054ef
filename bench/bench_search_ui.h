// A TSearchUi for the benchmark: no screen, "変更" to the values given at every match (or a skip
// of every match when none are given), and the
// times of the first paints and the longest stretch without a cancel poll.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "patch/entry_value.h"
#include "patch/search_ui.h"

namespace arcsaga::bench {

class TBenchSearchUi : public TSearchUi {
public:
    using TClock = std::chrono::steady_clock;

    // changeTo: the values every match is changed to. cancelAfterFirstRepaint: the first poll
    // after the first percent repaint cancels the run.
    explicit TBenchSearchUi(std::vector<int> changeTo = {}, bool cancelAfterFirstRepaint = false)
        : changeTo_(std::move(changeTo)),
          cancelAfterFirstRepaint_(cancelAfterFirstRepaint),
          start_(TClock::now())
    {
    }

    void Progress(int percent, const std::string&) override
    {
        // The run's first progress brings the dialog up.
        if (!shown_) {
            shown_ = TClock::now();
            lastPoll_ = *shown_;
        }
        // The screens repaint the panel when the number changes.
        if (percent != progress_ && !firstRepaint_)
            firstRepaint_ = TClock::now();
        progress_ = percent;
    }
    TPromptResult Prompt(const TMatchPrompt&) override
    {
        ++prompts_;
        if (changeTo_.empty())
            return TPromptResult{mdSkip, {}};
        TPromptResult result{mdChange, {}};
        for (int value : changeTo_) result.texts.push_back(std::to_string(value));
        return result;
    }
    bool Cancelled() override
    {
        const TClock::time_point now = TClock::now();
        if (lastPoll_)
            longestWithoutPoll_ = std::max(longestWithoutPoll_, now - *lastPoll_);
        lastPoll_ = now;
        return cancelAfterFirstRepaint_ && firstRepaint_.has_value();
    }
    void Closing(const TSearchReport&) override {}

    int prompts() const { return prompts_; }
    // Seconds from the UI's making (just before Run) to the dialog's showing (the first progress)
    // and to the first repaint of the percentage; negative when it did not happen.
    double SecondsToShow() const { return SecondsTo(shown_); }
    double SecondsToFirstRepaint() const { return SecondsTo(firstRepaint_); }
    // The longest time from the showing or a poll to the next poll, in seconds.
    double LongestWithoutPoll() const { return std::chrono::duration<double>(longestWithoutPoll_).count(); }

private:
    double SecondsTo(const std::optional<TClock::time_point>& at) const
    {
        return at ? std::chrono::duration<double>(*at - start_).count() : -1;
    }

    std::vector<int> changeTo_;
    bool cancelAfterFirstRepaint_;
    TClock::time_point start_;
    std::optional<TClock::time_point> shown_;
    std::optional<TClock::time_point> firstRepaint_;
    std::optional<TClock::time_point> lastPoll_;
    TClock::duration longestWithoutPoll_{};
    int progress_ = 0;
    int prompts_ = 0;
};

}  // namespace arcsaga::bench
