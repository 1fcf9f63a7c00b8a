// Every picture and sound that the game's code or its conversation scripts name is in the demo
// data: a missing one plays as silence or draws as nothing, with no word to the player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/TextConversion.h"
#include "model/conversation/Conversation.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole string literals of the sources that are a picture's or a sound's path; paths put
// together from parts are not seen here.
std::set<std::string> PathsInCode()
{
    static const std::regex literal(R"re("([A-Za-z0-9_]+(/[A-Za-z0-9_]+)+\.(png|ogg|wav))")re");
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KW_SOURCE_DIR) / "src")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") {
            continue;
        }
        const std::string text = ReadText(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
            paths.insert((*it)[1].str());
        }
    }
    return paths;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '|');) {
        const auto first = field.find_first_not_of(' '), last = field.find_last_not_of(" \r");
        fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
    }
    return fields;
}

// A conversation's sound plays from ".ogg", else ".wav"; "one of" lists both.
struct Named {
    std::string where;
    std::vector<std::string> oneOf;
};

// What the conversation scripts name, as the conversation window plays and draws it: music as
// "BGM/" + name + ".ogg", sound effects and voices (and the sound that ends a message) from
// "SoundEffect/Conversation/", pictures by their path without ".png".
std::vector<Named> NamedByConversations()
{
    const std::string soundFolder = "SoundEffect/Conversation/";
    const auto sound = [&](const std::string& where, const std::string& name) {
        return Named{where, {soundFolder + name + ".ogg", soundFolder + name + ".wav"}};
    };
    std::vector<Named> named{
        sound("the end of a message", RTS::Utf16ToUtf8String(KwM::Game::Conversation::kMessageCompleteSound))};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KW_SOURCE_DIR) / "data" / "conversations")) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        std::istringstream lines(ReadText(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            const auto fields = Fields(line);
            const std::string where = entry.path().filename().string() + ": " + line;
            if (fields.size() >= 2 && fields[0] == "bgm") {
                named.push_back({where, {"BGM/" + fields[1] + ".ogg"}});
            } else if (fields.size() >= 3 && fields[0] == "crossfade_bgm") {
                // Version 1 puts a number before the name.
                const bool numbered = fields[1].find_first_not_of("0123456789") == std::string::npos;
                named.push_back({where, {"BGM/" + fields[numbered ? 2 : 1] + ".ogg"}});
            } else if (fields.size() >= 2 && (fields[0] == "se" || fields[0] == "voice")) {
                named.push_back(sound(where, fields[1]));
            } else if (fields.size() >= 5 && fields[0] == "image") {
                named.push_back({where, {fields[4] + ".png"}});
            }
        }
    }
    return named;
}

bool InData(const std::vector<std::string>& oneOf)
{
    for (const auto& path : oneOf) {
        if (fs::exists(fs::path(KW_DEMO_DATA_DIR) / path)) {
            return true;
        }
    }
    return false;
}

TEST(NamedFilesTest, TheDemoDataHoldsEveryPictureAndSoundTheGameNames)
{
    std::vector<Named> named = NamedByConversations();
    for (const auto& path : PathsInCode()) {
        named.push_back({"the code", {path}});
    }
    ASSERT_GT(named.size(), 100u) << "the sources were not found under " << KW_SOURCE_DIR;
    for (const auto& file : named) {
        EXPECT_TRUE(InData(file.oneOf)) << file.oneOf.front() << ", named by " << file.where;
    }
}

}  // namespace
