// What a search-and-patch run asks of the screens: show how far it is, whether the user cancelled,
// the user's answer at a match, and its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "patch/candidate_list.h"
#include "savefile/save_identity.h"

namespace arcsaga {

class TNarrowing;
struct TSearchReport;

// The user's answer at one match, carried as the edit dialog's modal result.
enum TMatchDecision : int { mdChange = 1, mdAbort = 2, mdSkip = 5 };

// What the edit dialog shows of one match: the record's words and where the match stands.
struct TMatchPrompt {
    std::vector<std::uint16_t> words;  // the record's words, in layout order
    std::int64_t position = 0;         // byte offset of the record in the save file
    std::size_t index = 0;             // in candidates; 0 for the match nearest the end
    std::size_t count = 1;             // how many matches the file holds
    // Every match of the run, for the edit dialog's candidate list; null when there is none to
    // show.
    const TCandidateList* candidates = nullptr;
    // The narrowing of those candidates over other saves, kept by the run from one prompt to
    // the next (the list works on it); the run offers the candidates it shows. Null with none.
    TNarrowing* narrowing = nullptr;
    // The edit dialog opens the candidate list at once (a search by the differences of two saves).
    bool listFirst = false;
    // The save searched, as the run resolved it: the list's comparison starts from it.
    TSaveIdentity save = {};
};

struct TPromptResult {
    int modalResult = mdSkip;        // a TMatchDecision, or any other modal result
    std::vector<std::string> texts;  // after mdChange: each field's text, in layout order
    // The index of the candidate the dialog showed when it was answered: the prompt's own, or
    // another one chosen in the candidate list. The run changes that one, or after a skip goes
    // on below it, as if the ones between had been skipped.
    std::optional<std::size_t> index = std::nullopt;  // nullopt: the prompt's own
};

class TSearchUi {
public:
    virtual ~TSearchUi() = default;

    // The bar at percent (0..100) and the percent panel reading text (PercentText(percent), or
    // what the run does meanwhile). The run's first call brings the progress dialog up: from
    // then to Closing the program takes no input but presses of its cancel button.
    virtual void Progress(int percent, const std::string& text) = 0;
    // Takes the waiting presses of the cancel button (a click, Enter or Space while it has the
    // focus), if any; true when one of them cancels.
    virtual bool Cancelled() = 0;
    // Shows the edit dialog of the run's record kind modally, field i filled with
    // TextOfWord(match.words[i]).
    virtual TPromptResult Prompt(const TMatchPrompt& match) = 0;
    // The run has ended (or did not start): the progress dialog goes, if it came, and the
    // closing message of the report (ClosingMessageOf) is shown.
    virtual void Closing(const TSearchReport& report) = 0;
};

// What the percent panel reads at percent during the scan: "<percent> %".
inline std::string PercentText(int percent)
{
    return std::to_string(percent) + " %";
}

}  // namespace arcsaga
