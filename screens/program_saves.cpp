// The process-wide save search.
#include "screens/program_saves.h"

#include "launchers/folder_reader.h"
#include "launchers/save_places.h"
#include "launchers/save_search.h"

namespace arcsaga {

namespace {

// The single owner of the search, null until first started; starting fills it only while null, so
// repeated calls keep the same search.
std::unique_ptr<TSaveSearch>& Search()
{
    static std::unique_ptr<TSaveSearch> search;
    return search;
}

}  // namespace

void StartProgramSaveSearch()
{
    if (!Search())
        Search() =
            std::make_unique<TSaveSearch>(SavePlacesFromEnvironment(), std::make_shared<TDiskFolderReader>());
}

TSaveSearch& ProgramSaveSearch()
{
    StartProgramSaveSearch();
    return *Search();
}

void ResetProgramSaveSearch(std::unique_ptr<TSaveSearch> search)
{
    // The former search is destroyed here, so references taken from ProgramSaveSearch earlier
    // become invalid.
    Search() = std::move(search);
}

}  // namespace arcsaga
