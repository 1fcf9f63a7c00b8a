#include "shell/StartupPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Settings.h"
#include "base/TextConversion.h"
#include "data/OptionSettings.h"
#include "data/PlayerNotices.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSaveFileName = "SaveData.dat";

// A later run that finds its data folder again does not see what this one saves beside the game:
// the player must hear where the progress went, with both folders named whole.
constexpr const char16_t* kNoFolderText = u"セーブデータの保存先が分かりません（HOME を使えません）。\n";
constexpr const char16_t* kFolderFailedText = u"セーブデータの保存先「#」を作れません。\n";
constexpr const char16_t* kKeptBesideTheGameText =
    u"セーブデータとオプションは、ゲームのフォルダー\n「#」に保存します。\n"
    u"保存先を作れるようになると、ここでの進行状況は引き継がれません。";

std::u16string WithFolder(const char16_t* text, const std::string& folder)
{
    return RTS::ReplaceAll(text, u"#", RTS::AStringFromCString(folder.c_str()));
}

// Tells the player that the files stay in the working directory, the game's folder.
void TellFilesStayBesideTheGame(const fs::path& wanted)
{
    std::error_code error;
    const std::string used = fs::current_path(error).string();
    PlayerNotices::Tell((wanted.empty() ? kNoFolderText : WithFolder(kFolderFailedText, wanted.string())) +
                        WithFolder(kKeptBesideTheGameText, used));
}

// The variable's value when it names an absolute folder.
std::string AbsoluteFolder(const EnvironmentLookup& lookup, const char* name)
{
    const char* value = lookup(name);
    return value != nullptr && value[0] == '/' ? value : std::string();
}

// Makes the folder (readable by the user alone) and its missing parents; false, with the reason on standard
// error, when it cannot be made.
bool MakeFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::create_directories(folder, error)) {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ignored);
    }
    std::error_code statusError;
    if (!error && fs::is_directory(folder, statusError)) {
        return true;
    }
    std::fprintf(stderr, "Saves: cannot make the folder \"%s\" (%s); keeping the save and options beside the game\n",
                 folder.c_str(), error ? error.message().c_str() : "a file of that name is in the way");
    return false;
}

}  // namespace

std::string GetExecutableDirectory(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

GameFiles LocateGameFiles(const std::string& executableDirectory)
{
    const fs::path bin = executableDirectory.empty() ? fs::path(".") : fs::path(executableDirectory);
    const fs::path installedData = bin / KW_INSTALLED_DATA_FROM_BIN;
    std::error_code error;
    if (fs::exists(bin / "Data.pack", error) || !fs::exists(installedData / "Data.pack", error)) {
        return {executableDirectory, {}};
    }
    return {installedData.lexically_normal().string(),
            (bin / KW_INSTALLED_LIBRARY_FROM_BIN / "libEngine_core.so").lexically_normal().string()};
}

std::string ExecutablePath()
{
    std::error_code error;
    const auto path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string UserDataFolder(const EnvironmentLookup& lookup)
{
    if (const std::string data = AbsoluteFolder(lookup, "XDG_DATA_HOME"); !data.empty()) {
        return (fs::path(data) / kUserDataFolderName).string();
    }
    if (const std::string home = AbsoluteFolder(lookup, "HOME"); !home.empty()) {
        return (fs::path(home) / ".local" / "share" / kUserDataFolderName).string();
    }
    return {};
}

UserFilePaths UserFilesIn(const std::string& folder)
{
    const fs::path path(folder);
    return {(path / kSaveFileName).string(), (path / kConfigFileName).string(), (path / kPlayerNameFileName).string(),
            (path / Settings::kRoomServiceFile).string()};
}

UserFilePaths ChooseUserFilePaths(const EnvironmentLookup& lookup)
{
    const fs::path folder = UserDataFolder(lookup);
    if (folder.empty()) {
        std::fprintf(stderr, "Saves: neither XDG_DATA_HOME nor HOME names a folder; keeping the save and options beside the game\n");
    }
    if (folder.empty() || !MakeFolder(folder)) {
        TellFilesStayBesideTheGame(folder);
        return {kSaveFileName, kConfigFileName, kPlayerNameFileName, Settings::kRoomServiceFile};
    }
    return UserFilesIn(folder.string());
}
