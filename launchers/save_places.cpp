// The places to look for prefixes, from the environment.
#include "launchers/save_places.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace arcsaga {

namespace {

// Builds the set of base folders from environment variables, each read through Absolute, which
// gives an empty path for one it rejects. The home folder is settled first, because the data and
// config folders fall back to paths below it.
std::filesystem::path Absolute(const char* variable)
{
    const char* value = std::getenv(variable);
    if (value == nullptr || *value != '/')
        return {};
    return std::filesystem::path(value).lexically_normal();
}

std::filesystem::path Home()
{
    std::filesystem::path home = Absolute("HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_dir != nullptr)
            home = user->pw_dir;
    }
    return home;
}

}  // namespace

TSavePlaces SavePlacesFromEnvironment()
{
    TSavePlaces places;
    places.home = Home();
    places.winePrefix = Absolute("WINEPREFIX");
    places.dataHome = Absolute("XDG_DATA_HOME");
    // With no home either, the folder stays empty; appending to an empty home would give the
    // relative path .local/share.
    if (places.dataHome.empty() && !places.home.empty())
        places.dataHome = places.home / ".local/share";
    places.configHome = Absolute("XDG_CONFIG_HOME");
    if (places.configHome.empty() && !places.home.empty())
        places.configHome = places.home / ".config";
    return places;
}

}  // namespace arcsaga
