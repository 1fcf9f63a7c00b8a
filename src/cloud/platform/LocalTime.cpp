#include "cloud/platform/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace Cloud::Platform {

std::string localTimeStamp(std::chrono::system_clock::time_point when)
{
    // Seconds and milliseconds come from one reading, so the stamp never mixes two moments.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[24];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s,%03d", date, static_cast<int>(milliseconds));
    return stamp;
}

}  // namespace Cloud::Platform
