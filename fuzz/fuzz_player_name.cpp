// The name a player goes by, from a name file and the account's names of any bytes: it is never
// empty, already keeps every rule of a member name, and written to the name file it reads back
// the same, so a name the game chose once survives being kept by the player.
//
// Input: a byte whose low bit says whether there is a name file, the account's full name and user
// name each as a length byte and that many bytes, then the name file.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "ScratchFile.h"
#include "base/TextConversion.h"
#include "session/MemberName.h"
#include "shell/PlayerName.h"

namespace {

std::string_view Take(std::string_view& input)
{
    if (input.empty()) return {};
    const size_t length = std::min<size_t>(static_cast<uint8_t>(input.front()), input.size() - 1);
    const std::string_view taken = input.substr(1, length);
    input.remove_prefix(1 + length);
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFile nameFile("PlayerName.txt");
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool fileThere = !input.empty() && (input.front() & 1) != 0;
    if (!input.empty()) input.remove_prefix(1);
    AccountNames account;
    account.fullName = Take(input);
    account.userName = Take(input);
    if (fileThere) {
        nameFile.Write(input);
    } else {
        nameFile.Remove();
    }
    const std::u16string name = ChoosePlayerName(nameFile.Path(), account);
    Check(!name.empty());
    Check(KwM::Scenes::UsableMemberName(name) == name);
    // With a byte-order mark, as some editors write one, so that a name that begins with the
    // character of that mark keeps it.
    nameFile.Write("\xEF\xBB\xBF" + RTS::Utf16ToUtf8String(name) + "\nanything after the first line");
    Check(ChoosePlayerName(nameFile.Path(), {}) == name);
    return 0;
}
