// The default history path from the XDG base directory variables.
#include "history/history_location.h"

#include <cstdlib>

namespace arcsaga {

namespace {

constexpr const char* kHistoryFile = "/arcsaga-patch/history.sqlite3";

// The variable's value when it is an absolute path (relative ones are to be ignored), else empty.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::string();
    return value;
}

}  // namespace

std::string DefaultHistoryPath()
{
    const std::string data = AbsoluteVariable("XDG_DATA_HOME");
    if (!data.empty())
        return data + kHistoryFile;
    const std::string home = AbsoluteVariable("HOME");
    if (!home.empty())
        return home + "/.local/share" + kHistoryFile;
    return std::string();
}

}  // namespace arcsaga
