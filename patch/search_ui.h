// What a search-and-patch run needs of the screens: the progress dialog, the edit dialog, messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "patch/candidate_list.h"

namespace arcsaga {

class TNarrowing;

// The user's answer at one match, carried as the edit dialog's modal result.
enum TMatchDecision : int { mdChange = 1, mdAbort = 2, mdSkip = 5 };

enum class TMessageIcon { Information, Warning, Error, Question };

// What the edit dialog shows of one match: the record's words and where the match stands.
struct TMatchPrompt {
    std::vector<std::uint16_t> words;  // the record's words, in layout order
    std::int64_t position = 0;         // byte offset of the record in the save file
    std::size_t number = 1;            // 1 for the match offered first (the one nearest the end)
    std::size_t count = 1;             // how many matches the file holds
    // Every match of the run, for the edit dialog's candidate list; null when there is none to
    // show. number - 1 is the index of this match in it.
    const TCandidateList* candidates = nullptr;
    // The narrowing of those candidates over other saves, kept by the run from one prompt to
    // the next (the list works on it); the run offers the candidates it shows. Null with none.
    TNarrowing* narrowing = nullptr;
    // The edit dialog opens the candidate list at once (a search by the differences of two saves).
    bool listFirst = false;
};

struct TPromptResult {
    int modalResult = mdSkip;        // a TMatchDecision, or any other modal result
    std::vector<std::string> texts;  // after mdChange: each field's text, in layout order
    // The 1-based number of the candidate the dialog showed when it was answered: the prompt's
    // own, or another one chosen in the candidate list. The run changes that one, or after a
    // skip goes on below it, as if the ones between had been skipped.
    std::size_t number = 0;  // 0: the prompt's own
};

class TSearchUi {
public:
    virtual ~TSearchUi() = default;

    virtual void CreateProgress() = 0;  // hourglass from here on
    virtual void ShowProgress() = 0;    // visible and active, repainted at once
    // The bar at percent (0..100) and the percent panel reading "<percent> %", the panel
    // repainted at once when its text differs from the one shown before (during the scan: when
    // the number changes).
    virtual void SetProgress(int percent) = 0;
    // The bar at percent and the percent panel reading text (e.g. what the run does meanwhile),
    // the panel repainted at once when its text differs from the one shown before.
    virtual void SetProgressText(int percent, const std::string& text) = 0;
    virtual void RepaintProgress() = 0;  // the whole progress dialog, at once
    // Takes the waiting presses of the cancel button (a click, Enter or Space while it has the focus), if
    // any; true when one of them cancels.
    virtual bool CancelPressed() = 0;
    // Shows the edit dialog of the run's record kind modally, field i filled with
    // TextOfWord(match.words[i]).
    virtual TPromptResult PromptMatch(const TMatchPrompt& match) = 0;
    virtual void HideProgress() = 0;
    virtual void DestroyProgress() = 0;  // restores the cursor
    virtual void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) = 0;
};

}  // namespace arcsaga
