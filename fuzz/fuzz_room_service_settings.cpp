// "RoomService.txt" from the game's folder: whatever it holds, the settings that come out are ones
// the transport can use (an address, an id and a region index inside their ranges), and a file that
// reports a problem for every line it has changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/RoomServiceSettings.h"

namespace {

// Printable ASCII without spaces, as the transport puts it into addresses and requests.
bool IsPlain(const std::u16string& text)
{
    if (text.empty()) return false;
    for (const char16_t c : text) {
        if (c <= u' ' || c > u'~') return false;
    }
    return true;
}

bool SameSettings(const Network::RoomServiceSettings& a, const Network::RoomServiceSettings& b)
{
    return a.applicationId == b.applicationId && a.appVersion == b.appVersion && a.nameServer == b.nameServer &&
           a.regionIndex == b.regionIndex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Network::RoomServiceSettings before;
    Network::RoomServiceSettings settings;
    const auto problems = Network::ApplyRoomServiceFile(text, settings);
    if (!IsPlain(settings.nameServer) || !IsPlain(settings.applicationId) || settings.regionIndex < 0 ||
        settings.regionIndex > 255) {
        std::abort();
    }
    // Nothing was taken from a file without one understood line.
    const bool anyLineTaken = !SameSettings(settings, before);
    size_t meaningfulLines = 0;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r')) line.remove_prefix(1);
        if (!line.empty() && line.front() != '#') ++meaningfulLines;
        start = end + 1;
    }
    if (anyLineTaken && problems.size() >= meaningfulLines) std::abort();
    return 0;
}
