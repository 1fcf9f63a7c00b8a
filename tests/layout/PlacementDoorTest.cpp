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

#include "layout/RawOperationScan.h"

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

// Each raw operation, found outside its owners; the simulation framework's bodies define SetX and
// SetY themselves.
std::vector<Layout::RawOperation> RawOperations()
{
    std::vector<Layout::RawOperation> operations;
    for (const auto& [name, owners] : Owners()) {
        const bool position = name == "SetPosition";
        operations.push_back(
            {name, std::regex("\\b" + name + "\\("),
             [&owners](const std::string& file) { return file.starts_with("src/rts/") || owners.contains(file); },
             [position](const std::string& code, size_t end, const std::smatch&) {
                 const Arguments arguments = ReadArguments(code, end - 1);
                 // The engine's 2D objects have a SetPosition of their own, of one or two arguments.
                 return !arguments.declared && (!position || arguments.count == 3);
             }});
    }
    return operations;
}

// "file:line: operation" for every raw operation under `top`/src outside its owners.
std::vector<std::string> RawPlacements(const std::filesystem::path& top)
{
    return Layout::RawOperationScan(top, {"src"}).Find(RawOperations());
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
