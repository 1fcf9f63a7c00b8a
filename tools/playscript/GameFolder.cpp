/*
 * Prepares the folder a run works in and cleans it up afterwards. Make settles on a path, then
 * puts in the save fixture, the player's name and the package links, stopping at the first step
 * that fails. The destructor deletes the folder only if it is a temporary one that is not to be
 * kept, which also covers a Make that fails halfway.
 */
#include "GameFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>

#include "data/FileBytes.h"
#include "shell/StartupPaths.h"

namespace PlayScript {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPackages[] = {"Data.pack", "Data01.pack"};

// A save fixture is named by letters, digits, '-' and '_' only.
bool IsFixtureName(const std::string& name)
{
    // The cast matters because isalnum is undefined for negative char values, which bytes outside
    // ASCII can be.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

}  // namespace

std::unique_ptr<GameFolder> GameFolder::Make(const fs::path& given, bool keep, const fs::path& packagesFolder,
                                             const Script& script)
{
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<GameFolder> folder(new GameFolder);
    if (given.empty()) {
        std::string pattern = (fs::temp_directory_path() / "playscript_XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so the string must be writable and holds the
        // real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("playscript: cannot make a temporary folder");
            return nullptr;
        }
        folder->path_ = pattern;
        folder->removeAtEnd_ = !keep;
    } else {
        folder->path_ = fs::absolute(given);
        std::error_code error;
        // An existing folder is no error here.
        fs::create_directories(folder->path_, error);
    }
    if ((!script.saveFixture.empty() && !folder->CopySaveFixture(script)) ||
        (!script.playerName.empty() && !folder->WritePlayerName(script.playerName)) ||
        !folder->LinkPackages(packagesFolder)) {
        return nullptr;
    }
    return folder;
}

GameFolder::~GameFolder()
{
    if (removeAtEnd_) {
        std::error_code error;
        // The working folder may be the one about to go, so the process leaves it first. The error
        // codes keep the destructor from throwing, and remove_all deletes the package links
        // without touching the files they point to.
        fs::current_path(fs::temp_directory_path(), error);
        fs::remove_all(path_, error);
    }
}

// The generated fixture becomes the game's save file, replacing one the folder holds.
bool GameFolder::CopySaveFixture(const Script& script) const
{
    const fs::path fixture = fs::path(KW_DEMO_DATA_DIR) / "Fixtures" / "SaveData" / (script.saveFixture + ".dat");
    std::error_code error;
    // The name is checked before the copy, so one with a slash or a dot never becomes part of a
    // path that is read.
    if (!IsFixtureName(script.saveFixture) ||
        !fs::copy_file(fixture, path_ / "SaveData.dat", fs::copy_options::overwrite_existing, error)) {
        std::fprintf(stderr, "playscript: %s: no save fixture %s\n", script.path.c_str(), fixture.c_str());
        return false;
    }
    return true;
}

bool GameFolder::WritePlayerName(const std::string& name) const
{
    const std::string line = name + "\n";
    std::string problem;
    if (!ReplaceFile((path_ / kPlayerNameFileName).string(),
                     std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()), problem)) {
        std::fprintf(stderr, "playscript: cannot write the player's name file: %s\n", problem.c_str());
        return false;
    }
    return true;
}

bool GameFolder::LinkPackages(const fs::path& packagesFolder) const
{
    for (const char* package : kPackages) {
        const fs::path link = path_ / package;
        // A package the folder already holds is kept as it is.
        if (fs::exists(link)) {
            continue;
        }
        std::error_code error;
        // The target is made absolute because a relative one would be looked up from the link's
        // own folder, not from the current one.
        fs::create_symlink(fs::absolute(packagesFolder / package), link, error);
        if (error) {
            std::fprintf(stderr, "playscript: cannot link %s: %s\n", link.c_str(), error.message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace PlayScript
