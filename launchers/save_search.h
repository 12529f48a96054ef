// The search for saves on a thread of its own, started once and read at any moment: a window
// shows what it has found so far and never waits for it.
#pragma once

#include <memory>

#include "launchers/folder_reader.h"
#include "launchers/found_saves.h"
#include "launchers/save_places.h"

namespace arcsaga {

class TSaveSearch {
public:
    // Starts the search at once. The reader is shared with the thread, which may outlive this
    // object while a read of it never returns.
    TSaveSearch(TSavePlaces places, std::shared_ptr<TFolderReader> reader);
    // Asks the thread to stop and waits for it a moment; a thread held in a read that never
    // returns (a dead network mount) is left to end with the program.
    ~TSaveSearch();
    TSaveSearch(const TSaveSearch&) = delete;
    TSaveSearch& operator=(const TSaveSearch&) = delete;

    TFoundSavesView View() const;
    std::uint64_t Version() const;
    // Asks the thread to stop at its next folder; what it found stays.
    void Stop();

private:
    struct TShared;
    std::shared_ptr<TShared> shared_;
};

// The search of a whole run on the calling thread, for the command line: every place, then
// every save.
TFoundSavesView SearchSavesNow(const TSavePlaces& places, TFolderReader& reader);

}  // namespace arcsaga
