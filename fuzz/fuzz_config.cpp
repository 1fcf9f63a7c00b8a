// "Config.dat" from disk: an accepted file gives settings inside their ranges, a short one changes
// nothing.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/OptionSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OptionSettings settings;
    const OptionSettings before = settings;
    if (!ReadConfig(std::span(data, size), settings)) {
        if (!(settings == before)) std::abort();
        return 0;
    }
    const bool inRange = settings.graphicsLevel >= 0 && settings.graphicsLevel <= 1 && settings.bgmVolume >= 0 &&
                         settings.bgmVolume <= 10 && settings.seVolume >= 0 && settings.seVolume <= 10 &&
                         settings.voiceVolume >= 0 && settings.voiceVolume <= 10 && settings.manualFlag >= 0 &&
                         settings.manualFlag <= 1;
    if (!inRange) std::abort();
    return 0;
}
