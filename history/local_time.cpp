// Local time text through std::localtime, which shares one buffer: calls are serialised.
#include "history/local_time.h"

#include <ctime>
#include <mutex>

namespace arcsaga {

std::string FormatLocalTime(std::chrono::system_clock::time_point when, const char* format)
{
    static std::mutex guard;
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    {
        const std::lock_guard<std::mutex> lock(guard);
        const std::tm* shared = std::localtime(&seconds);
        if (shared == nullptr)
            return std::string();
        local = *shared;
    }
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace arcsaga
