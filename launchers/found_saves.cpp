// The shared results, kept in order as they come.
#include "launchers/found_saves.h"

#include <algorithm>

namespace arcsaga {

namespace {

// Keeps one view of the search's results behind a mutex, its saves ordered by Newer: latest first,
// equal times by path. Each change raises the version under the same lock, so a reader can compare
// Version and copy the whole View when it differs. NewestSaveFolders relies on its input being in
// that order already.
bool Newer(const TFoundSave& a, const TFoundSave& b)
{
    if (a.saved != b.saved)
        return a.saved > b.saved;
    return a.file < b.file;
}

}  // namespace

void SortNewestFirst(std::vector<TFoundSave>& saves)
{
    std::stable_sort(saves.begin(), saves.end(), Newer);
}

void TFoundSaves::SetPlaces(std::vector<TGamePlace> places, std::vector<TUnusedFile> unused)
{
    const std::lock_guard lock(mutex_);
    view_.places = std::move(places);
    view_.unused = std::move(unused);
    ++view_.version;
}

void TFoundSaves::Add(TFoundSave save)
{
    const std::lock_guard lock(mutex_);
    std::vector<TFoundSave>& saves = view_.saves;
    // The moved save is bound by reference and emptied inside insert, after upper_bound has
    // compared it.
    saves.insert(std::upper_bound(saves.begin(), saves.end(), save, Newer), std::move(save));
    ++view_.version;
}

void TFoundSaves::Finish()
{
    const std::lock_guard lock(mutex_);
    view_.finished = true;
    ++view_.version;
}

TFoundSavesView TFoundSaves::View() const
{
    const std::lock_guard lock(mutex_);
    // The copy is made before the lock is released.
    return view_;
}

std::uint64_t TFoundSaves::Version() const
{
    const std::lock_guard lock(mutex_);
    return view_.version;
}

std::vector<std::filesystem::path> NewestSaveFolders(const std::vector<TFoundSave>& newestFirst,
                                                     std::size_t most)
{
    std::vector<std::filesystem::path> folders;
    for (const TFoundSave& save : newestFirst) {
        if (folders.size() >= most)
            break;
        const std::filesystem::path folder = save.file.parent_path();
        // Saves in folders A, B, A with most at 2 give A, B.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

}  // namespace arcsaga
