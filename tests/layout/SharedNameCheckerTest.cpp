/*
 * Tests the shared-name checker on the real tree of the build, on single sources given to
 * FileScopeNames as text, and on small trees planted on disk. The planted trees go through a
 * fixture that writes the files, derives the targets from their folders and runs the checker on
 * the result, under one temporary folder that is emptied before each check. Results are compared
 * as exact lists of text, so a change in the wording or the order of the reports fails here too.
 * The build must supply the listing and the top of the tree as the macros KW_TARGET_FILES and
 * KW_SOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/FileScopeNames.h"
#include "layout/SharedNameChecker.h"

namespace {

// The real tree, by the targets the build lists.
TEST(SharedNameTest, NoTwoFilesOfATargetDefineOneNameAtFileScope)
{
    const Layout::TargetFiles targets = Layout::ReadTargetFiles(KW_TARGET_FILES);
    // Keeps the check below from passing on nothing: with an empty or cut-off listing there would
    // be few files to compare, and `shared` would stay empty for the wrong reason.
    ASSERT_GT(targets.size(), 20u);
    std::string shared;
    // Check() returns its list by value, so the loop holds the list itself and doesn't need the
    // temporary checker after the call. One report a line makes a failure readable as a list.
    for (const std::string& line : Layout::SharedNameChecker(KW_SOURCE_DIR, targets).Check()) shared += line + "\n";
    EXPECT_EQ(shared, "");
}

// Flattens each found name to one string for comparison. An alias also shows what it stands for,
// as in "fs = std :: filesystem", with the target's tokens set apart by spaces, so a wrong target
// fails as well as a wrong name.
std::vector<std::string> NamesIn(const std::string& source)
{
    std::vector<std::string> names;
    for (const Layout::FileScopeName& name : Layout::FileScopeNames(source)) {
        names.push_back(name.aliasOf.empty() ? name.name : name.name + " = " + name.aliasOf);
    }
    return names;
}

TEST(FileScopeNamesTest, FindsWhatAFileDefinesAtFileScope)
{
    struct Case {
        const char* source;
        std::vector<std::string> names;
    };
    // Names are expected in the order the source defines them. A plain enum gives its enumerators
    // as well (Phase, kA, kB, kC), while an enum class gives its own name alone, since its
    // enumerators need the prefix Side::. A macro is listed with "#define " before it, but not
    // once the same source undefines it, so the last row expects just Use. Rows with code inside
    // strings, raw strings or comments check that such text defines nothing.
    const Case cases[] = {
        {"namespace A::B { namespace { constexpr int kX = 1; } }", {"A::B::kX"}},
        {"namespace A { namespace B { int counter; } }", {"A::B::counter"}},
        {"static float Helper(int a) { return a; }", {"Helper"}},
        {"template <class T> T Twice(T v) { return v + v; }", {"Twice"}},
        {"template <class T>\n    requires requires(T& t) { t.Fields(); }\nvoid Put(T& t) { t.Fields(); }", {"Put"}},
        {"struct Case { int Size() const { return 1; } };", {"Case"}},
        {"class Fixture : public testing::Test { protected: int a_ = 0; };", {"Fixture"}},
        {"struct { int a; } kAnonymous;", {"kAnonymous"}},
        {"enum Phase : int { kA, kB = 1 << 2, kC };", {"Phase", "kA", "kB", "kC"}},
        {"enum class Side : uint8_t { kLeft, kRight };", {"Side"}},
        {"enum { kAlone = 3 };", {"kAlone"}},
        {"using Bytes = std::vector<uint8_t>;", {"Bytes = std :: vector < uint8_t >"}},
        {"namespace fs = std::filesystem;", {"fs = std :: filesystem"}},
        {"typedef unsigned Word;", {"Word"}},
        {"constexpr float kA = 1.5e-3f, kB = 2, *kPointer = nullptr;", {"kA", "kB", "kPointer"}},
        {"constexpr std::array<int, 2> kPair{1, 2};", {"kPair"}},
        {"const char* const kNames[] = {\"a\", \"b\"};", {"kNames"}},
        {"const Foo kByConstructor(1, 2);", {"kByConstructor"}},
        {"constexpr auto kLambda = [](int a) { struct Inner {}; return a; };", {"kLambda"}},
        {"int Outer() { struct Inner {}; return 0; }", {"Outer"}},
        {"MATCHER(IsEven, \"\") { return arg % 2 == 0; }", {"IsEven"}},
        {"#define KW_PLANTED(x) (x)\n", {"#define KW_PLANTED"}},
        {"const char* kText = \"namespace { int kFake; }\"; // struct Fake {};\n/* int kAlso; */", {"kText"}},
        {"const char* kRaw = R\"x(struct Fake { )\" };)x\"; char kQuote = '\"';", {"kRaw", "kQuote"}},
        {"constexpr int kMillion = 1'000'000; constexpr char kTick = '\\'';", {"kMillion", "kTick"}},
        // What defines no name of the file's own.
        {"void Declared(int value);", {}},
        {"void Class::Method() const {}", {}},
        {"Class::Class() : a_{1}, b_(2), c_{} {}", {}},
        {"Class::~Class() { Clear(); }", {}},
        {"class Engine::State : public Base {};", {}},
        {"class Forward;", {}},
        {"template <> struct hash<Foo> { size_t operator()(const Foo&) const; };", {}},
        {"template <class T> struct Holder<T*> {};", {}},
        {"template class Holder<int>;", {}},
        {"TEST(Suite, Name) { int kLocal = 1; }", {}},
        {"INSTANTIATE_TEST_SUITE_P(Cases, Fixture, testing::Values(1), [](const auto& info) { return \"a\"; });", {}},
        {"using namespace std::chrono_literals; using std::string;", {}},
        {"extern const int kElsewhere; extern \"C\" { int Exported(); }", {}},
        {"static_assert(sizeof(int) == 4);", {}},
        {"void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }", {}},
        {"bool operator==(const A&, const B&) { return true; }", {}},
        {"#define KW_TEMPORARY 1\nint Use() { return KW_TEMPORARY; }\n#undef KW_TEMPORARY\n", {"Use"}},
    };
    // The source is printed with a failure because the rows have no other label; EXPECT lets the
    // remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(NamesIn(c.source), c.names) << c.source;
}

// A small tree of two targets: each case plants its files, checks what is found and removes them.
class SharedNameFixtureTest : public testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder. An
    // earlier process may have had the same id and left files, hence the removal before use.
    SharedNameFixtureTest()
        : top_(std::filesystem::temp_directory_path() / ("shared_name_test_" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(top_);
    }
    ~SharedNameFixtureTest() override { std::filesystem::remove_all(top_); }

    // A file to write: its path from the top of the tree, with forward slashes as the expected
    // reports have them, and its whole content.
    struct Planted {
        std::string file;
        std::string text;
    };

    // Plants the files, lists the .cpp files by target in the order given, and returns what the
    // checker reports. The checker gets paths and not texts, so the files have to be on disk
    // before it runs.
    std::vector<std::string> Check(const std::vector<Planted>& files)
    {
        // One test calls this several times. Without the removal, a header of an earlier tree
        // would still be there for an include of a later one to find.
        std::filesystem::remove_all(top_);
        Layout::TargetFiles targets;
        for (const Planted& planted : files) {
            // An ofstream creates no folders; without this the write would fail silently and the
            // file would be absent.
            std::filesystem::create_directories((top_ / planted.file).parent_path());
            // The stream is a temporary, closed at the end of the statement, so the text is
            // written out before the checker reads it.
            std::ofstream(top_ / planted.file) << planted.text;
            // The folder under src/ is the target; headers are no target's own file.
            if (planted.file.ends_with(".cpp")) {
                // For "src/enemy/SEnemyBrontaric.cpp" the parent is "src/enemy" and its last part,
                // "enemy", is the target. Only the innermost folder counts, so a file planted
                // deeper would belong to a target named after that folder.
                targets[std::filesystem::path(planted.file).parent_path().filename().string()].push_back(planted.file);
            }
        }
        return Layout::SharedNameChecker(top_, targets).Check();
    }

    std::filesystem::path top_;
};

// Every tree here must give exactly one report. The two aliases named Model clash because they
// stand for different things, Trap and Bullet; aliases of the same thing pass in the next test.
TEST_F(SharedNameFixtureTest, TwoFilesOfATargetGivingOneNameFailNamingBoth)
{
    // An unnamed namespace adds nothing to the reported name, which is KwM::Enemy::kBodyRadius. It
    // doesn't keep the two constants apart either: within one translation unit both blocks are the
    // same unnamed namespace, so the second constant is a redefinition.
    const std::string radius = "namespace KwM::Enemy {\nnamespace {\nconstexpr float kBodyRadius = 12.0f;\n}\n}\n";
    EXPECT_EQ(Check({{"src/enemy/SEnemyBrontaric.cpp", radius}, {"src/enemy/SEnemyMagicCircle.cpp", radius}}),
              std::vector<std::string>{"enemy: src/enemy/SEnemyBrontaric.cpp and src/enemy/SEnemyMagicCircle.cpp both "
                                       "define KwM::Enemy::kBodyRadius"});
    // A function of one and a constant of the other meet as well.
    EXPECT_EQ(Check({{"src/view/A.cpp", "namespace { using Model = Trap; }"},
                     {"src/view/B.cpp", "namespace { using Model = Bullet; }"}}),
              std::vector<std::string>{"view: src/view/A.cpp and src/view/B.cpp both define Model"});
    // A name of a source and one of a header that another source of the target includes.
    EXPECT_EQ(Check({{"src/battle/Harness.h", "#pragma once\nconstexpr float kAheadX = 64.0f;\n"},
                     {"src/battle/Uses.cpp", "#include \"Harness.h\"\n"},
                     {"src/battle/Other.cpp", "namespace { constexpr float kAheadX = 96.0f; }\n"}}),
              std::vector<std::string>{"battle: src/battle/Harness.h and src/battle/Other.cpp both define kAheadX"});
    // A source's name of a namespace and a header's name of a namespace inside it: in a batch, a
    // source that names the header's through a using-directive gets the other source's.
    EXPECT_EQ(
        Check({{"src/view/Harness.h",
                "#pragma once\nnamespace Kw::Game::Testing {\nconstexpr float kAheadX = 64.0f;\n}\n"},
               {"src/view/Uses.cpp", "#include \"Harness.h\"\n"},
               {"src/view/Other.cpp", "namespace Kw::Game {\nnamespace {\nconstexpr float kAheadX = 96.0f;\n}\n}\n"}}),
        std::vector<std::string>{"view: src/view/Other.cpp's Kw::Game::kAheadX hides src/view/Harness.h's "
                                 "Kw::Game::Testing::kAheadX in a batch; name it after its file"});
}

TEST_F(SharedNameFixtureTest, WhatABatchTakesPasses)
{
    // Each tree comes close to a clash but must pass. In the first, A.cpp and C.cpp both define
    // Kw::Scenes::kFont but belong to the targets menu and online, while A.cpp and B.cpp share a
    // target but not a namespace.
    const std::vector<std::vector<Planted>> trees = {
        // Other namespaces, or other targets.
        {{"src/menu/A.cpp", "namespace Kw::Scenes { namespace { constexpr int kFont = 1; } }"},
         {"src/menu/B.cpp", "namespace Kw::Common { namespace { constexpr int kFont = 1; } }"},
         {"src/online/C.cpp", "namespace Kw::Scenes { namespace { constexpr int kFont = 1; } }"}},
        // The same alias of the same thing.
        {{"src/tools/A.cpp", "namespace fs = std::filesystem;"},
         {"src/tools/B.cpp", "namespace fs = std::filesystem;"}},
        // ... also in a header's namespace inside the source's.
        {{"src/cloud/Link.h", "#pragma once\nnamespace Cloud::Testing { using Bytes = std::vector<uint8_t>; }\n"},
         {"src/cloud/Uses.cpp", "#include \"Link.h\"\n"},
         {"src/cloud/Other.cpp", "namespace Cloud { using Bytes = std::vector<uint8_t>; }\n"}},
        // A header and the source that includes it: the compiler already sees them together.
        {{"src/data/Key.h", "#pragma once\nnamespace Key { inline int Text(int id) { return id; } }\n"},
         {"src/data/Key.cpp", "#include \"Key.h\"\nnamespace Key { int Text(const char* name) { return 0; } }\n"}},
        // Names inside a class or a function are their own.
        {{"src/rts/A.cpp",
          "struct A { static constexpr int kSize = 1; };\nint F() { const int kSize = 2; return kSize; }"},
         {"src/rts/B.cpp", "struct B { static constexpr int kSize = 1; };"}},
    };
    // The trees are checked one at a time, and the text of a tree's first file tells which one
    // failed.
    for (const auto& tree : trees) EXPECT_EQ(Check(tree), std::vector<std::string>{}) << tree.front().text;
}

}  // namespace
