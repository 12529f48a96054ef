// One search-and-patch run over a save file: load, scan backwards, ask, patch, write back safely.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patch/record_kind.h"
#include "patch/run_failure.h"
#include "patch/search_outcome.h"
#include "patch/search_ui.h"
#include "platform/file_stream.h"

namespace arcsaga {

class TSearchRun {
public:
    explicit TSearchRun(TSearchUi& ui);
    virtual ~TSearchRun() = default;

    // The only entry. Shows the missing-file message and returns nullopt when the name is empty
    // or names no regular file; otherwise shows the closing message and returns the outcome.
    // values holds one value per field of the kind's layout (std::invalid_argument otherwise).
    std::optional<TSearchOutcome> Run(const TRecordKind& kind, const std::string& fileName,
                                      const std::vector<int>& values);

    // Why the last run failed (the first failure it met); kind None when it did not fail.
    const TRunFailure& LastFailure() const { return lastFailure_; }

protected:
    // Opens a file for the run (the save file, its backup). Tests override it to inject faults
    // that a real disk cannot be made to show.
    virtual std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                                    mode_t permissions);

private:
    struct TState;

    bool FileIsThere(const std::string& fileName);
    void Load(TState& state);
    void Scan(TState& state);
    bool PollCancel(TState& state);
    std::size_t CountMatchesBelow(TState& state, std::size_t q);
    void Decide(TState& state, std::size_t q);
    void WriteBack(TState& state);
    void Fail(TState& state, TFailureKind kind);
    void ShowClosingMessage(const TState& state, TSearchOutcome outcome);

    TSearchUi& ui_;
    TRunFailure lastFailure_;
};

}  // namespace arcsaga
