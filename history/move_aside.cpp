// Moving a bad history file and its journals to the first free ".corrupt-<time>" name.
#include "history/move_aside.h"

#include <array>
#include <filesystem>

#include "history/local_time.h"

namespace arcsaga {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kJournalSuffixes{"-journal", "-wal", "-shm"};

// Whether anything, a dangling link included, has that name.
bool Taken(const std::string& name)
{
    return fs::symlink_status(name).type() != fs::file_type::not_found;
}

bool TakenWithJournals(const std::string& name)
{
    if (Taken(name))
        return true;
    for (const char* suffix : kJournalSuffixes) {
        if (Taken(name + suffix))
            return true;
    }
    return false;
}

}  // namespace

std::string MoveHistoryAside(const std::string& path, std::chrono::system_clock::time_point when)
{
    const std::string base = path + ".corrupt-" + FormatLocalTime(when, "%Y%m%d-%H%M%S");
    std::string aside = base;
    for (int counter = 2; TakenWithJournals(aside); ++counter) aside = base + "-" + std::to_string(counter);

    fs::rename(path, aside);
    for (const char* suffix : kJournalSuffixes) {
        if (Taken(path + suffix))
            fs::rename(path + suffix, aside + suffix);
    }
    return aside;
}

}  // namespace arcsaga
