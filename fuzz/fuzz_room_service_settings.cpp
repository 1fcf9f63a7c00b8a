// "RoomService.txt" beside the game and the player's own: whatever each holds, the settings that
// come out are ones the transport can use (an address, an id and a region index inside their
// ranges), and a file that reports a problem for every line it has changes nothing. Both read from
// their paths give what the two texts give in turn, so a line of the player's wins; a player's
// file that is missing or is a folder changes nothing.
//
// Input: the game's file; after a zero byte, the player's file; after a byte 1 instead, a folder
// stands where the player's file would be.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzInput.h"
#include "ScratchFile.h"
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

// Checks what one file gives on its own; the settings it makes of the built-in ones.
Network::RoomServiceSettings CheckOne(std::string_view text)
{
    const Network::RoomServiceSettings before;
    Network::RoomServiceSettings settings;
    const auto problems = Network::ApplyRoomServiceFile(text, settings);
    Check(IsPlain(settings.nameServer) && IsPlain(settings.applicationId) && settings.regionIndex >= 0 &&
          settings.regionIndex <= 255);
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
    Check(!anyLineTaken || problems.size() < meaningfulLines);
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFile gameFile("RoomService.txt");
    static const ScratchFile playerFile("PlayerRoomService.txt");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find_first_of(std::string_view("\0\1", 2));
    const std::string_view gameText = input.substr(0, split);
    const std::string_view playerText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    CheckOne(gameText);
    gameFile.Write(gameText);
    Network::RoomServiceSettings expected;
    Network::ApplyRoomServiceFile(gameText, expected);
    if (split == std::string_view::npos) {
        playerFile.Remove();
    } else if (input[split] == '\1') {
        playerFile.MakeFolder();
    } else {
        CheckOne(playerText);
        playerFile.Write(playerText);
        Network::ApplyRoomServiceFile(playerText, expected);
    }
    Check(SameSettings(Network::LoadRoomServiceSettings({gameFile.Path(), playerFile.Path()}), expected));
    return 0;
}
