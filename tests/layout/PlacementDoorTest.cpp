// The worlds' placement doors held as the layout table holds the floors: every raw setting of a
// model object's position (the three-coordinate SetPosition, the stored position under it and a
// body's SetX/SetY) lies in the file that owns it, so that no path puts anything down around the
// ground rule. A new path goes through SWorld's or World's door (SWorld::PutUnit, World::PutUnit
// and their siblings) instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/TreeFiles.h"

namespace {

// Each raw operation and the files that may perform it, with why.
const std::map<std::string, std::set<std::string>>& Owners()
{
    static const std::map<std::string, std::set<std::string>> owners = {
        {"SetPosition",
         {
             "src/model/server/SWorldPlacement.cpp",  // the server world's door
             "src/model/client/WorldPlacement.cpp",   // the client world's door
             "src/model/server/ServerBullet.cpp",     // a shot's own flight
             "src/model/client/ClientBullet.cpp",     // a shot's own flight
             "src/model/client/Charactor.cpp",        // a mirror's own easing toward the server's place
         }},
        // Under SetPosition: only the definitions of SetPosition store the position.
        {"StorePosition",
         {"src/model/client/Object.h", "src/model/client/Item.h", "src/model/client/ClientBaseBullet.h",
          "src/model/client/Charactor.cpp", "src/model/client/Trap.cpp"}},
        // A body put where its object stands: by the object's SetPosition and CreateBody, and the
        // stage's own bodies by the field.
        {"SetX",
         {"src/model/server/SCharactor.cpp", "src/model/server/STrap.cpp", "src/model/client/Charactor.cpp",
          "src/model/client/Trap.cpp", "src/model/common/FieldStore.h"}},
        {"SetY",
         {"src/model/server/SCharactor.cpp", "src/model/server/STrap.cpp", "src/model/client/Charactor.cpp",
          "src/model/client/Trap.cpp", "src/model/common/FieldStore.h"}},
    };
    return owners;
}

// The text with its comments and string literals blanked, lines kept.
std::string CodeOnly(const std::string& text)
{
    std::string code = text;
    enum { kCode, kLine, kBlock, kString } state = kCode;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        switch (state) {
        case kCode:
            if (c == '/' && next == '/')
                state = kLine;
            else if (c == '/' && next == '*')
                state = kBlock;
            else if (c == '"')
                state = kString;
            else
                continue;
            break;
        case kLine:
            if (c == '\n') state = kCode;
            break;
        case kBlock:
            if (c == '*' && next == '/') {
                code[i] = code[i + 1] = ' ';
                ++i;
                state = kCode;
                continue;
            }
            break;
        case kString:
            if (c == '\\') {
                code[i] = ' ';
                if (i + 1 < code.size() && code[i + 1] != '\n') code[++i] = ' ';
                continue;
            }
            if (c == '"') state = kCode;
            break;
        }
        if (code[i] != '\n') code[i] = ' ';
    }
    return code;
}

// The arguments of the call whose '(' is at `open`: how many at the top level, and whether the
// first starts with a type (a declaration or definition, not a call).
struct Arguments {
    int count = 0;
    bool declared = false;
};

Arguments ReadArguments(const std::string& code, size_t open)
{
    Arguments arguments;
    int depth = 0;
    bool any = false;
    for (size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (depth == 0) break;
        if (depth == 1 && c == ',') ++arguments.count;
        if (i > open && c != ' ' && c != '\n') any = true;
    }
    if (any) ++arguments.count;
    const size_t first = code.find_first_not_of(" \n", open + 1);
    arguments.declared = first != std::string::npos && code.compare(first, 6, "float ") == 0;
    return arguments;
}

// "file:line: operation" for every raw operation under `top`/src outside its owners.
std::vector<std::string> RawPlacements(const std::filesystem::path& top)
{
    std::vector<std::string> found;
    const auto sources = Layout::TreeFiles(top / "src", [](const std::filesystem::path& path) {
        const std::string extension = path.extension().string();
        return extension == ".cpp" || extension == ".h";
    });
    for (const std::filesystem::path& path : sources) {
        const std::string relative = std::filesystem::relative(path, top).generic_string();
        // The simulation framework's bodies define SetX and SetY themselves.
        if (relative.starts_with("src/rts/")) continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = CodeOnly(text.str());
        for (const auto& [operation, owners] : Owners()) {
            if (owners.contains(relative)) continue;
            for (size_t at = code.find(operation + "("); at != std::string::npos;
                 at = code.find(operation + "(", at + 1)) {
                // A longer name that ends the same way (SetPosition2D, ResetX) is another.
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_')) continue;
                const Arguments arguments = ReadArguments(code, at + operation.size());
                if (arguments.declared) continue;
                // The engine's 2D objects have a SetPosition of their own, of one or two arguments.
                if (operation == "SetPosition" && arguments.count != 3) continue;
                const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n');
                found.push_back(relative + ":" + std::to_string(line) + ": " + operation);
            }
        }
    }
    return found;
}

TEST(PlacementDoorTest, NothingIsPutDownAroundTheWorldsDoors)
{
    const std::filesystem::path top = KW_SOURCE_DIR;
    ASSERT_TRUE(std::filesystem::is_regular_file(top / "src/model/server/SWorldPlacement.cpp"));
    EXPECT_EQ(RawPlacements(top), std::vector<std::string>{})
        << "put these down through SWorld's or World's door (SWorldPlacement.cpp, WorldPlacement.cpp)";
}

// A small tree: the check names a raw setting outside its owner by file and line, and passes over
// the owner's own, the declarations, the engine's 2D setter, comments and texts.
TEST(PlacementDoorTest, NamesTheFileAndLineOfEachRawPlacement)
{
    const std::filesystem::path top =
        std::filesystem::temp_directory_path() / ("placement_door_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(top);
    const auto write = [&top](const std::string& file, const std::string& text) {
        std::filesystem::create_directories((top / file).parent_path());
        std::ofstream(top / file) << text;
    };
    write("src/model/server/SWorldPlacement.cpp", "void Put(SObject& o) { o.SetPosition(1, 2, 3); }\n");
    write("src/model/player/Fine.cpp",
          "void SetPosition(float x, float y, float z);\n"
          "// enemy->SetPosition(1, 2, 3) in a comment\n"
          "const char* text = \"enemy->SetPosition(1, 2, 3)\";\n"
          "void Draw(Sprite& s) { s.SetPosition(4.0f, 5.0f); }\n"
          "void Other(Thing& t) { t.ResetX(1); t.SetPositionOf(1, 2, 3); }\n");
    write("src/model/enemy/Thrower.cpp",
          "void Throw(SEnemy& enemy)\n"
          "{\n"
          "    enemy.SetPosition(Far(1, 2), 0.0f,\n"
          "                      3.0f);\n"
          "    enemy.GetBody()->SetX(4.0f);\n"
          "}\n");
    const std::vector<std::string> expected = {"src/model/enemy/Thrower.cpp:3: SetPosition",
                                               "src/model/enemy/Thrower.cpp:5: SetX"};
    EXPECT_EQ(RawPlacements(top), expected);
    std::filesystem::remove_all(top);
}

}  // namespace
