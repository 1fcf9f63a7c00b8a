#include "shell/PlayerName.h"

#include <pwd.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "data/FileBytes.h"
#include "data/PlayerSettings.h"
#include "rts/TextConversion.h"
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
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

}  // namespace

AccountNames AccountOfThisProcess()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return {};
    }
    const std::string_view comment = found->pw_gecos != nullptr ? found->pw_gecos : "";
    return {std::string(comment.substr(0, comment.find(','))), found->pw_name != nullptr ? found->pw_name : ""};
}

std::u16string ChoosePlayerName(const std::string& nameFile, const AccountNames& account)
{
    if (const auto bytes = ReadFileBytes(nameFile)) {
        if (auto name = UsableName(FirstLine(*bytes)); !name.empty()) {
            return name;
        }
    }
    for (const std::string* source : {&account.fullName, &account.userName}) {
        if (auto name = UsableName(*source); !name.empty()) {
            return name;
        }
    }
    return PlayerSettings::kDefaultName;
}
