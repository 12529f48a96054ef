// The lines of `--saves`.
#include "launchers/save_listing.h"

#include <ctime>

namespace arcsaga {

// Prints found saves as tab-separated lines. PrintSaves takes them in the order the view holds,
// without sorting, formats each time with IsoLocalTime and passes the three text fields through
// EscapedField; its result tells whether there were any.
std::string IsoLocalTime(std::chrono::system_clock::time_point when)
{
    // Rounding down keeps moments before 1970 right: half a second before the epoch becomes -1,
    // not 0.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string iso(text, length);
    // strftime writes +0900; ISO 8601's extended form, the one with dashes and colons, is +09:00.
    if (iso.size() >= 5 && (iso[iso.size() - 5] == '+' || iso[iso.size() - 5] == '-'))
        iso.insert(iso.size() - 2, 1, ':');
    return iso;
}

std::string EscapedField(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        // The backslash is doubled so that a name holding a real backslash and a t differs from
        // one holding a tab.
        case '\\': escaped += "\\\\"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

int PrintSaves(std::ostream& out, const TFoundSavesView& found)
{
    for (const TFoundSave& save : found.saves) {
        out << IsoLocalTime(save.saved) << '\t' << EscapedField(save.launcher) << '\t'
            << EscapedField(save.place) << '\t' << EscapedField(save.file.native()) << '\n';
    }
    out.flush();
    return found.saves.empty() ? 1 : 0;
}

}  // namespace arcsaga
