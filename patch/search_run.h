// One search-and-patch run over a save file: map, scan backwards, ask, write the record safely.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patch/change_log.h"
#include "patch/file_operations.h"
#include "patch/record_kind.h"
#include "patch/run_failure.h"
#include "patch/search_outcome.h"
#include "patch/search_ui.h"
#include "platform/file_stream.h"

namespace arcsaga {

// The run's file-system operations are its own (TFileOperations), so that a test can override
// OpenStream, Rename and SyncFolder of a run.
class TSearchRun : protected TFileOperations {
public:
    // changeLog, when given, is told of every change the run writes, before its closing message.
    explicit TSearchRun(TSearchUi& ui, TChangeLog* changeLog = nullptr);
    ~TSearchRun() override = default;

    // The only entry. Shows the missing-file message and returns nullopt when the name is empty
    // or names no regular file; otherwise shows the closing message and returns the outcome.
    // values holds one value per field of the kind's layout (std::invalid_argument otherwise).
    std::optional<TSearchOutcome> Run(const TRecordKind& kind, const std::string& fileName,
                                      const std::vector<int>& values);

    // Why the last run failed (the first failure it met); kind None when it did not fail.
    const TRunFailure& LastFailure() const { return lastFailure_; }
    // The record the last run wrote; nullopt when it wrote none.
    const std::optional<TWrittenRecord>& LastChange() const { return lastChange_; }
    // Whether the change log kept that change durably (false without a log, or when it failed).
    bool LastChangeRecorded() const { return lastChangeRecorded_; }

private:
    struct TState;

    bool FileIsThere(const std::string& fileName);
    void Load(TState& state);
    void Scan(TState& state);
    bool PollCancel(TState& state);
    std::size_t CountMatchesBelow(TState& state, std::size_t q);
    void Decide(TState& state, std::size_t q);
    void WriteBack(TState& state);
    void RecordChange(const TWrittenRecord& entry);
    void Fail(TState& state, TFailureKind kind);
    void ShowClosingMessage(const TState& state, TSearchOutcome outcome);

    TSearchUi& ui_;
    TChangeLog* changeLog_;
    TRunFailure lastFailure_;
    std::optional<TWrittenRecord> lastChange_;
    bool lastChangeRecorded_ = false;
};

}  // namespace arcsaga
