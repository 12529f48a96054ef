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
    std::optional<TSearchOutcome> Run(const TRecordLayout& layout, const std::string& fileName,
                                      const std::vector<int>& values);

protected:
    // Opens a file for the run (the save file, its backup). Tests override it to inject faults
    // that a real disk cannot be made to show.
    virtual std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode);

private:
    TSearchUi& ui_;
};

}  // namespace arcsaga
