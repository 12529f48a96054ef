// What a search-and-patch run reports when it ends, and the closing message made from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "patch/change_log.h"
#include "patch/failure_advice.h"
#include "savefile/run_failure.h"
#include "patch/search_outcome.h"
#include "savefile/file_paths.h"

namespace arcsaga {

enum class TMessageIcon { Information, Warning, Error, Question };

struct TSearchReport {
    // What the chosen path named: Regular when the run started; Missing or Other when it did
    // not (its closing message is then the missing-file message, for places.save).
    TPathKind start = TPathKind::Regular;
    TSearchOutcome outcome = TSearchOutcome::soNotFound;
    TRunFailure failure;  // the first failure of the run; kind None when it did not fail
    // What went wrong after the change was made for good (a folder flush); kind None when nothing
    // did. The change stands; the closing message says it.
    TRunFailure problem;
    std::size_t matchCount = 0;  // every match the file holds (0 when the scan did not end)
    // The record the user accepted a change for (written, or already holding those values).
    std::optional<std::int64_t> position;
    std::string backupPath;                 // the backup the change made; empty without one
    std::optional<TWrittenRecord> written;  // the record written; nullopt when none was
    TRecordResult history;                  // whether the change log kept that change durably, and why not
    TFailurePlaces places;                  // the save and its backup, as a failure's line names them
};

struct TClosingMessage {
    std::string text;
    std::string caption;
    TMessageIcon icon = TMessageIcon::Information;
};

// The message a run closes with: for a run that did not start, why; else the outcome's text, then for a
// failure its reason's line (with the warning icon), for a change where the backup is, for matches all
// skipped how many there were.
TClosingMessage ClosingMessageOf(const TSearchReport& report);

}  // namespace arcsaga
