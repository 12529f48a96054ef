// Action keys, file identity from a stat, and the entry's local date-time text.
#include "history/change_entry.h"

#include <array>
#include <utility>

#include "history/local_time.h"

namespace arcsaga {

namespace {

// Both directions read this one table, so a key that ActionKey stores is one that ActionOfKey
// finds again. Stored rows hold these texts: with a key renamed here, rows written under the old
// one would no longer be readable.
constexpr std::array<std::pair<TChangeAction, const char*>, 3> kActionKeys{{
    {TChangeAction::Change, "change"},
    {TChangeAction::Undo, "undo"},
    {TChangeAction::Restore, "restore"},
}};

}  // namespace

const char* ActionKey(TChangeAction action)
{
    for (const auto& [each, key] : kActionKeys) {
        if (each == action)
            return key;
    }
    // Reached only for an action the table lacks. No key in the table is empty, so ActionOfKey
    // would not turn this text back into an action.
    return "";
}

std::optional<TChangeAction> ActionOfKey(const std::string& key)
{
    for (const auto& [action, each] : kActionKeys) {
        if (key == each)
            return action;
    }
    return std::nullopt;
}

TFileIdentity IdentityOf(const struct stat& st)
{
    return TFileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                         static_cast<std::int64_t>(st.st_size)};
}

std::int64_t ModifiedNsOf(const struct stat& st)
{
    // The seconds are widened to 64 bits before the multiplication; 2 s and 5 ns give
    // 2'000'000'005.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

std::string LocalDateTimeText(std::chrono::system_clock::time_point when)
{
    return FormatLocalTime(when, "%Y-%m-%d %H:%M:%S");
}

}  // namespace arcsaga
