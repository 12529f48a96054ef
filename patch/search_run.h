// One search-and-patch run over a save file: load, scan backwards, ask, patch, write back safely.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patch/record_layout.h"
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
    // values holds one value per field of the layout (std::invalid_argument otherwise).
    std::optional<TSearchOutcome> Run(const TRecordLayout& layout, const std::string& fileName,
                                      const std::vector<int>& values);

    // Why the last run failed (the first error it met), empty when it did not fail.
    const std::string& LastError() const { return lastError_; }

protected:
    // Opens a file for the run (the save file, its backup). Tests override it to inject faults
    // that a real disk cannot be made to show.
    virtual std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                                    mode_t permissions);

private:
    struct TState;

    void Load(TState& state);
    void Scan(TState& state);
    void Decide(TState& state, std::size_t q);
    void WriteBack(TState& state);
    void Fail(TState& state);

    TSearchUi& ui_;
    std::string lastError_;
};

}  // namespace arcsaga
