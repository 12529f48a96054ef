// Local time text through localtime_r, the time zone read by tzset: calls are serialised.
#include "history/local_time.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <time.h>
#include <mutex>

namespace arcsaga {

namespace {

// std::localtime reads the time zone anew at every call (a stat of its file each time), which a
// list of 100,000 dates feels: the zone is read again when TZ changes, else at most once a
// second, so a change of the system's zone is still followed. Called under the guard.
void FollowTimeZone()
{
    static bool read = false;
    static std::optional<std::string> readFor;
    static std::chrono::steady_clock::time_point readAt;
    const char* tz = std::getenv("TZ");
    const std::optional<std::string> now = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    const auto at = std::chrono::steady_clock::now();
    if (read && now == readFor && at - readAt < std::chrono::seconds(1))
        return;
    tzset();
    read = true;
    readFor = now;
    readAt = at;
}

}  // namespace

std::string FormatLocalTime(std::chrono::system_clock::time_point when, const char* format)
{
    static std::mutex guard;
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    {
        const std::lock_guard<std::mutex> lock(guard);
        FollowTimeZone();
        if (localtime_r(&seconds, &local) == nullptr)
            return std::string();
    }
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace arcsaga
