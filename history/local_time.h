// A point in time written out in the local time zone with a strftime format.
#pragma once

#include <chrono>
#include <string>

namespace arcsaga {

std::string FormatLocalTime(std::chrono::system_clock::time_point when, const char* format);

}  // namespace arcsaga
