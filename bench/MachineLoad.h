#pragma once

// The machine's load average over the last minute, printed beside figures that other work on a
// shared machine can move.
#include <fstream>

namespace bench {

inline double LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    double oneMinute = 0;
    loadavg >> oneMinute;
    return oneMinute;
}

}  // namespace bench
