// One search-and-patch run over a save file: scan it backwards once, offer its matches, write the
// chosen record safely, and close with a report.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patch/change_log.h"
#include "savefile/file_operations.h"
#include "patch/record_kind.h"
#include "savefile/run_failure.h"
#include "patch/search_outcome.h"
#include "patch/search_report.h"
#include "patch/search_ui.h"
#include "savefile/file_stream.h"

namespace arcsaga {

class TSearchRun {
public:
    // changeLog, when given, is told of every change the run writes, before its closing message.
    // files: the file-system operations of the run's change transaction (a test's own, to record
    // their order or to inject faults).
    explicit TSearchRun(TSearchUi& ui, TChangeLog* changeLog = nullptr,
                        TFileOperations& files = RealFileOperations());
    ~TSearchRun();

    // The only entry. Closes with the missing-file message and returns nullopt when the name is
    // empty or names no regular file; otherwise closes with the report and returns the outcome.
    // values holds one value per field of the kind's layout, nullopt for a field whose value the
    // user does not know ("?"); std::invalid_argument when the count differs or none is known.
    std::optional<TSearchOutcome> Run(const TRecordKind& kind, const std::string& fileName,
                                      const std::vector<std::optional<int>>& values);
    // Every value known.
    std::optional<TSearchOutcome> Run(const TRecordKind& kind, const std::string& fileName,
                                      const std::vector<int>& values);
    // No value known: the candidates are the places where the save at fileName and the one at
    // otherPath differ and a record could lie within its ranges in both
    // (FindDifferencePlaces), listed with that comparison; the first prompt opens the candidate
    // list. The other save is only read. Otherwise as Run.
    std::optional<TSearchOutcome> RunByDifference(const TRecordKind& kind, const std::string& fileName,
                                                  const std::string& otherPath);

    // How the last run ended; its closing message is ClosingMessageOf(Report()).
    const TSearchReport& Report() const { return report_; }
    // Why the last run failed (the first failure it met); kind None when it did not fail.
    const TRunFailure& LastFailure() const { return report_.failure; }
    // The record the last run wrote; nullopt when it wrote none.
    const std::optional<TWrittenRecord>& LastChange() const { return report_.written; }

private:
    struct TState;

    bool FileIsThere(const std::string& fileName);
    void Load(TState& state);
    void Scan(TState& state);
    void ScanDifferences(TState& state, const std::string& otherPath);
    std::optional<TSearchOutcome> Finish(TState& state);
    void Offer(TState& state);
    bool PollCancel(TState& state);
    void ShowPercent(int percent);
    std::size_t Decide(TState& state, std::size_t index);
    void WriteBack(TState& state);
    void RecordChange(const TWrittenRecord& entry);
    void Fail(TState& state, TFailureKind kind);

    TSearchUi& ui_;
    TChangeLog* changeLog_;
    TFileOperations& files_;
    TSearchReport report_;
};

}  // namespace arcsaga
