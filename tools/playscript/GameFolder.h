#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Script.h"

namespace PlayScript {

// The game's working folder for one run: a temporary one with the packages linked in, or a given
// one that keeps what it holds (an option or save file from an earlier run, say) and gets the
// packages it lacks; the script's save fixture and player name are written into it.
class GameFolder {
public:
    // `given` empty: a temporary folder, removed when this goes unless `keep`. Nothing, after a
    // message, when the folder cannot be made or filled.
    static std::unique_ptr<GameFolder> Make(const std::filesystem::path& given, bool keep,
                                            const std::filesystem::path& packagesFolder, const Script& script);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    GameFolder() = default;
    bool CopySaveFixture(const Script& script) const;
    // The script's name line becomes the first line of the player's name file.
    bool WritePlayerName(const std::string& name) const;
    bool LinkPackages(const std::filesystem::path& packagesFolder) const;

    std::filesystem::path path_;
    bool removeAtEnd_ = false;
};

}  // namespace PlayScript
