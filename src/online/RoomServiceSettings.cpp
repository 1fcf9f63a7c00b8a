/*
 * Builds the room service settings from the built-in defaults and the lines of text files.
 * RoomServiceFiles picks the paths, LoadRoomServiceSettings reads them in turn into one settings
 * object, ApplyRoomServiceFile splits a text into lines, and ApplyLine checks a value before
 * storing it, so a refused line leaves the settings as they were. Problems travel back as strings,
 * where an empty one means success, and end on standard error without stopping the load.
 */
#include "online/RoomServiceSettings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "data/FileBytes.h"
#include "data/PlayerSettings.h"

namespace Network {

namespace {

// Longest value a line may give: a host name with its port, or an id.
constexpr size_t kMaxValueLength = Settings::kMaxHostLength + 6;
// The message for region_index spells this limit out, so the two have to change together.
constexpr int32_t kMaxRegionIndex = 255;

// The result is a view into `text` and lives only as long as that does. Dropping '\r' lets files
// with CRLF line ends read the same.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A number of at most `max` written in decimal digits only, or -1.
int32_t ParseNumber(std::string_view text, int32_t max)
{
    int32_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading '-', so the sign is refused here, and `end` catches trailing
    // text, as in "80x". Empty text already fails in from_chars, which keeps front() from being
    // called on it.
    const bool whole = error == std::errc() && end == text.data() + text.size() && text.front() != '-' && text.front() != '+';
    return whole && value <= max ? value : -1;
}

// Printable ASCII without spaces, so the text cannot smuggle anything into an address or a log.
bool IsPlainToken(std::string_view text)
{
    if (text.empty() || text.size() > kMaxValueLength) {
        return false;
    }
    for (const char c : text) {
        // Bytes above 127 fail whether char is signed (negative, so below ' ') or unsigned (above
        // '~').
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

// Two colons or more outside brackets: an IPv6 address written without a port, which has no room
// for one.
template <class Text>
bool IsBareIPv6(const Text& text)
{
    // "::1" has different first and last colons and counts as bare; "mypc:80" has one colon and
    // "[::1]:80" has a bracket, so neither does.
    const size_t colon = text.find(':');
    return colon != Text::npos && text.find('[') == Text::npos && text.rfind(':') != colon;
}

// "host" or "host:port" with a port of 1-65535; an IPv6 address is bracketed to take a port.
bool IsServerAddress(std::string_view text)
{
    if (!IsPlainToken(text)) {
        return false;
    }
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || IsBareIPv6(text)) {
        return true;
    }
    const std::string_view port = text.substr(colon + 1);
    // Refuses ":80" for its missing host, "mypc:" for its missing port, and "mypc:0", for which
    // ParseNumber gives 0.
    return colon > 0 && !port.empty() && ParseNumber(port, 65535) > 0;
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Applies one "key = value" line; the problem, or empty when the line was taken.
std::string ApplyLine(std::string_view line, RoomServiceSettings& settings)
{
    // The first '=' splits the line, so a later one stays part of the value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return "expected \"key = value\"";
    }
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key == "name_server") {
        if (!IsServerAddress(value)) {
            return "name_server needs a host or host:port (port 1-65535)";
        }
        // The check above leaves only ASCII, which Widen needs to turn each char into one UTF-16
        // unit.
        settings.nameServer = WithNameServerPort(Widen(value));
    } else if (key == "region_index") {
        const int32_t index = value.empty() ? -1 : ParseNumber(value, kMaxRegionIndex);
        if (index < 0) {
            return "region_index needs a number from 0 to 255";
        }
        settings.regionIndex = index;
    } else if (key == "transport") {
        if (value != "udp" && value != "tcp") {
            return "transport needs udp or tcp";
        }
        settings.connectionProtocol = value == "tcp" ? 1 : 0;
    } else if (key == "application_id") {
        if (!IsPlainToken(value)) {
            return "application_id needs printable characters without spaces";
        }
        settings.applicationId = Widen(value);
    } else {
        // Cut to 32 characters, so that a long key cannot flood the message.
        return "unknown key \"" + std::string(key.substr(0, 32)) + "\"";
    }
    return {};
}

}  // namespace

std::u16string WithNameServerPort(const std::u16string& address)
{
    const std::string port = std::to_string(Settings::kRoomServiceNameServerPort);
    if (IsBareIPv6(address)) {
        return u'[' + address + u"]:" + std::u16string(port.begin(), port.end());
    }
    const size_t bracket = address.rfind(u']');
    const size_t colon = address.rfind(u':');
    // A colon inside the brackets belongs to the address: in "[::1]" the last colon comes before
    // ']', so a port is added, while "[::1]:80" is returned unchanged.
    const bool hasPort = colon != std::u16string::npos && (bracket == std::u16string::npos || colon > bracket);
    if (hasPort) {
        return address;
    }
    return address + u':' + std::u16string(port.begin(), port.end());
}

std::vector<std::string> ApplyRoomServiceFile(std::string_view text, RoomServiceSettings& settings)
{
    std::vector<std::string> problems;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before the skip below, so that blank and comment lines keep the reported numbers
        // in step with the file.
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string problem = ApplyLine(line, settings);
        if (!problem.empty()) {
            problems.push_back("line " + std::to_string(lineNumber) + ": " + problem + "; the line is ignored");
        }
    }
    return problems;
}

RoomServiceSettings LoadRoomServiceSettings(const std::vector<std::string>& paths)
{
    RoomServiceSettings settings;
    for (const std::string& path : paths) {
        const FileContent file = ReadFile(path);
        if (file.status == FileContent::Status::Unreadable) {
            std::fprintf(stderr, "%s cannot be read (%s); its settings are not used\n", path.c_str(),
                         file.problem.c_str());
        }
        const std::string text(file.bytes.begin(), file.bytes.end());
        for (const std::string& problem : ApplyRoomServiceFile(text, settings)) {
            std::fprintf(stderr, "%s %s\n", path.c_str(), problem.c_str());
        }
    }
    return settings;
}

std::vector<std::string> RoomServiceFiles()
{
    std::vector<std::string> paths{Settings::kRoomServiceFile};
    const std::string& own = PlayerSettings::Instance().roomServiceFile;
    std::error_code error;
    // equivalent catches two spellings of one file. When it fails, for example because neither
    // file exists, it returns false and the player's path is kept.
    if (!own.empty() && own != paths.front() && !std::filesystem::equivalent(own, paths.front(), error)) {
        paths.push_back(own);
    }
    return paths;
}

RoomServiceSettings LoadRoomServiceSettings()
{
    return LoadRoomServiceSettings(RoomServiceFiles());
}

}  // namespace Network
