/*
 * Settles on a player's room name by trying sources in order: a name file, the account's full
 * name, its login name, then a fixed default. Text from the file and the account passes through
 * the same member-name filter, and an empty result sends the search on to the next source. Only
 * the file's text is checked as UTF-8 first, and only the file's failures are reported. No state
 * is kept between calls.
 */
#include "shell/PlayerName.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "base/TextConversion.h"
#include "data/FileBytes.h"
#include "data/PlayerSettings.h"
#include "session/MemberName.h"

namespace {

std::u16string UsableName(std::string_view utf8)
{
    std::vector<char16_t> units;
    const size_t count = RTS::Utf8ToUtf16(utf8, units);
    return KwM::Scenes::UsableMemberName(std::u16string_view(units.data(), count));
}

// The file's first line, without a byte-order mark.
std::string FirstLine(const std::vector<uint8_t>& bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // Stopping at either character keeps the carriage return of a Windows line end out of the
    // name: "Ann\r\nBob" gives "Ann". Without a line end the search gives npos, and substr takes
    // the whole text.
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

// Whether the bytes are well-formed UTF-8 holding no zero byte: anything else is no text a player wrote.
bool IsUtf8Text(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length: 0xE3 & 0xF0 is 0xE0, so three
        // bytes. Zero marks a byte that cannot start a character, such as a stray continuation
        // byte (0x80 to 0xBF).
        const size_t length = lead == 0               ? 0
                              : lead < 0x80           ? 1
                              : (lead & 0xE0) == 0xC0 ? 2
                              : (lead & 0xF0) == 0xE0 ? 3
                              : (lead & 0xF8) == 0xF0 ? 4
                                                      : 0;
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is refused, not read past.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The name the file gives; nothing, with the reason on standard error, when the file is there but
// gives none (a player who wrote it wonders why rooms show another name).
std::optional<std::u16string> NameFromFile(const std::string& nameFile)
{
    const auto file = ReadFile(nameFile);
    if (file.status == FileContent::Status::Missing) {
        return std::nullopt;
    }
    // For a file that is there but could not be read, this reason stands; after a successful read
    // it is replaced below.
    std::string problem = file.problem;
    std::u16string name;
    if (file.status == FileContent::Status::Read) {
        const std::string line = FirstLine(file.bytes);
        name = IsUtf8Text(line) ? UsableName(line) : std::u16string();
        problem = !IsUtf8Text(line) ? "its first line is not UTF-8 text"
                  : name.empty()    ? "its first line holds no name"
                                    : "";
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "Player name: \"%s\" is not used: %s\n", nameFile.c_str(), problem.c_str());
        return std::nullopt;
    }
    return name;
}

}  // namespace

AccountNames AccountOfThisProcess()
{
    // sysconf gives -1 when the system states no size, hence the fallback.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // An account without an entry is a zero return with a null result, so both are tested. The
    // entry's strings point into the buffer and must be copied before it goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return {};
    }
    const std::string_view comment = found->pw_gecos != nullptr ? found->pw_gecos : "";
    return {std::string(comment.substr(0, comment.find(','))), found->pw_name != nullptr ? found->pw_name : ""};
}

std::u16string ChoosePlayerName(const std::string& nameFile, const AccountNames& account)
{
    if (auto name = NameFromFile(nameFile)) {
        return std::move(*name);
    }
    for (const std::string* source : {&account.fullName, &account.userName}) {
        if (auto name = UsableName(*source); !name.empty()) {
            return name;
        }
    }
    return PlayerSettings::kDefaultName;
}
