// The search thread and its shared state.
#include "launchers/save_search.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "launchers/all_places.h"

namespace arcsaga {

namespace {

// How long the end of the program waits for a search that was asked to stop.
constexpr std::chrono::milliseconds kStopWait{500};

// Runs one search in two steps, on a detached thread for TSaveSearch or on the caller's for
// SearchSavesNow. Search first gathers the places, then walks them, filling a TFoundSaves as it
// goes; the thread and the object share that through TShared. Finish comes last, after a stop as
// well.
void Search(const TSavePlaces& places, TFolderReader& reader, std::stop_token stop, TFoundSaves& found)
{
    std::vector<TUnusedFile> unused;
    std::vector<TGamePlace> all = AllGamePlaces(places, reader, &unused);
    found.SetPlaces(all, std::move(unused));
    if (!stop.stop_requested())
        FindSaves(all, reader, stop, [&found](TFoundSave save) { found.Add(std::move(save)); });
    found.Finish();
}

}  // namespace

struct TSaveSearch::TShared {
    std::shared_ptr<TFolderReader> reader;
    std::stop_source stop;
    TFoundSaves found;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

TSaveSearch::TSaveSearch(TSavePlaces places, std::shared_ptr<TFolderReader> reader)
    : shared_(std::make_shared<TShared>())
{
    shared_->reader = std::move(reader);
    // The thread holds its own shared_ptr and never this, so the state and the reader outlive the
    // object if the destructor gives up waiting.
    std::thread([shared = shared_, places = std::move(places)] {
        Search(places, *shared->reader, shared->stop.get_token(), shared->found);
        // Setting done under the mutex keeps the wake-up from being lost between the destructor's
        // check and its wait.
        const std::lock_guard lock(shared->mutex);
        shared->done = true;
        shared->ended.notify_all();
    }).detach();
}

TSaveSearch::~TSaveSearch()
{
    Stop();
    std::unique_lock lock(shared_->mutex);
    shared_->ended.wait_for(lock, kStopWait, [this] { return shared_->done; });
}

TFoundSavesView TSaveSearch::View() const
{
    return shared_->found.View();
}

std::uint64_t TSaveSearch::Version() const
{
    return shared_->found.Version();
}

void TSaveSearch::Stop()
{
    shared_->stop.request_stop();
}

TFoundSavesView SearchSavesNow(const TSavePlaces& places, TFolderReader& reader)
{
    TFoundSaves found;
    // A default stop_token has no stop source, so this search cannot be cut short.
    Search(places, reader, std::stop_token(), found);
    return found.View();
}

}  // namespace arcsaga
