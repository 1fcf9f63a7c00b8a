#pragma once

#include <chrono>
#include <string>

namespace Cloud::Platform {

// The local date and time of `when` as "2016-07-04 21:03:09,042" (to the millisecond).
std::string localTimeStamp(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace Cloud::Platform
