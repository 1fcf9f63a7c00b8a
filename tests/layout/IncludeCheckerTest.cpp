/*
 * Tests the include and link checks on two trees: the real one under KW_SOURCE_DIR, and a small
 * one written to the temporary folder. The fixture lays out the small tree with its own table, a
 * case writes one more file, and Check() reads the table from disk and joins what both checkers
 * find. The file is then removed, so the next case starts from the same tree. Findings are
 * compared as whole strings, so a changed word in a checker's message has to change here too. The
 * last two tests hand Markdown straight to LayoutTable::Parse and touch no files.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/IncludeChecker.h"
#include "layout/LayoutTable.h"
#include "layout/LinkChecker.h"

namespace {

// The real tree against its own table.
TEST(LayoutTest, EveryIncludeOfTheTreeKeepsToTheLayoutTable)
{
    const std::filesystem::path top = KW_SOURCE_DIR;
    const Layout::LayoutTable table = Layout::LayoutTable::Read(top / "docs/DEVELOPING.md");
    // Comparing with an empty list, not asking empty(), makes a failure print the findings
    // themselves.
    EXPECT_EQ(table.Problems(), std::vector<std::string>{});
    // Parse stops at the first line without a leading bar, so a table cut in two can still read
    // without problems. The count catches a table that lost most of its rows, and ASSERT ends the
    // test before the checkers run on it.
    ASSERT_GT(table.Floors().size(), 10u);
    EXPECT_EQ(Layout::IncludeChecker(top, table).Check(), std::vector<std::string>{});
    EXPECT_EQ(Layout::LinkChecker(top, table).Check(), std::vector<std::string>{});
}

// The order of rows matters: `tests/` stands last because "everything earlier" goes by row
// position. The rows also cover the odd forms of the format: a remark that opens a file to every
// floor, an escaped bar inside a cell, a single header as an allowed name (Generator.h, but not
// KindTable.h beside it), a folder name that stands for several floors (model), and a private
// folder named outright.
constexpr const char* kFixtureTable = R"(# Developing

Some words first.

## Layout of the code

| folder | what it holds | may use |
|---|---|---|
| `src/Settings.h` | the values | — (every floor may read it) |
| `src/base/` | the bytes | — |
| `src/rts/` | the grid, a \| in its words | base |
| `src/engine/core/` | the core, its writer private | base |
| `src/engine/` | the front | base, engine/core |
| `src/model/common/` | shared definitions | base |
| `src/model/server/` | the server world | base, model/common, `model/factory/Generator.h` (its factory) |
| `src/model/factory/` | the factory | model |
| `src/game/` | the game | rts, model |
| `tools/demodata/` | the packages | engine/core, engine/core/impl (the writer) |
| `tests/` | the tests | everything earlier in the table |

Words after the table.
)";

// A small tree with one file a floor; each case plants one more file and checks what is found.
class LayoutFixtureTest : public testing::Test {
protected:
    // The process id in the folder's name keeps test processes that run at the same time out of
    // each other's trees.
    LayoutFixtureTest() : top_(std::filesystem::temp_directory_path() / ("layout_test_" + std::to_string(getpid())))
    {
        // A run that was killed never reached the destructor, and its id can come round again, so
        // leftovers are cleared first.
        std::filesystem::remove_all(top_);
        Write("docs/DEVELOPING.md", kFixtureTable);
        // One header or more for each floor gives the planted includes something to reach.
        for (const char* file :
             {"src/Settings.h", "src/base/Bytes.h", "src/rts/Grid.h", "src/model/common/Ref.h",
              "src/model/server/SWorld.h", "src/model/factory/Generator.h", "src/model/factory/KindTable.h",
              "src/game/Game.h", "tests/Support.h", "src/engine/core/Core.h", "src/engine/core/impl/Writer.h",
              "src/engine/Front.h", "tools/demodata/Packages.h"}) {
            Write(file, "#pragma once\n");
        }
        // These two files make base and rts known library names. The link check skips a name that
        // no CMakeLists.txt defines, so without them a planted link to rts would pass unseen.
        Write("src/base/CMakeLists.txt", "kw_library(base)\n");
        Write("src/rts/CMakeLists.txt", "# the grid\nkw_library(rts DEPS base)\n");
    }
    ~LayoutFixtureTest() override { std::filesystem::remove_all(top_); }

    // Replaces a file that is already there. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before a checker reads it.
    void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories((top_ / path).parent_path());
        std::ofstream(top_ / path) << text;
    }

    // Whatever the include and the link checks find.
    std::vector<std::string> Check()
    {
        // The table and both checkers are made anew on each call, since LinkChecker reads the tree
        // in its constructor and would miss a file planted later. The table is a named local
        // because IncludeChecker keeps a reference to it.
        const Layout::LayoutTable table = Layout::LayoutTable::Read(top_ / "docs/DEVELOPING.md");
        EXPECT_EQ(table.Problems(), std::vector<std::string>{});
        std::vector<std::string> found = Layout::IncludeChecker(top_, table).Check();
        // Link findings follow the include findings. Check() returns its list by value, so the
        // strings can be moved out although the LinkChecker itself is a temporary.
        for (std::string& link : Layout::LinkChecker(top_, table).Check()) found.push_back(std::move(link));
        return found;
    }

    // The text is the whole file, so the line number in a failure counts from its first line. A
    // case can expect one finding at most.
    struct Planted {
        const char* file;
        const char* text;
        const char* failure;  // empty when the tree still keeps to the table
    };

    // Plants each file alone and checks what is found.
    void ExpectEach(const std::vector<Planted>& cases)
    {
        for (const Planted& c : cases) {
            SCOPED_TRACE(std::string(c.file) + ": " + c.text);
            Write(c.file, c.text);
            // Looks at the first character of the message: an empty literal means that nothing may
            // be found. The pointer itself must not be null.
            const std::vector<std::string> expected =
                *c.failure ? std::vector<std::string>{c.failure} : std::vector<std::string>{};
            EXPECT_EQ(Check(), expected);
            // Takes away the file but leaves its folders. A case must not plant over a file of the
            // fixture, such as src/base/CMakeLists.txt, or the cases after it would run without
            // that file.
            std::filesystem::remove(top_ / c.file);
        }
    }

    std::filesystem::path top_;
};

TEST_F(LayoutFixtureTest, TheTreeAsLaidOutPasses)
{
    // The other fixture tests rest on this: with no findings in the bare tree, whatever they see
    // comes from the planted file.
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(LayoutFixtureTest, AnIncludeOutsideTheRowsMayUseColumnFailsWithFileLineAndInclude)
{
    struct Case {
        const char* file;
        const char* include;
        const char* failure;  // empty when the include is allowed
    };
    // Leave to use a floor does not pass on: game may use rts and rts may use base, yet game may
    // not include base/Bytes.h. A name is judged by where it leads, so ../common/Ref.h from
    // model/server counts as model/common and Support.h as tests, while generated/Version.h leads
    // nowhere in the tree and passes.
    const Case cases[] = {
        {"src/rts/Planted.cpp", "base/Bytes.h", ""},
        {"src/base/Planted.cpp", "rts/Grid.h",
         "src/base/Planted.cpp:2: #include \"rts/Grid.h\" reaches rts, which base may not use"},
        {"src/base/Planted.cpp", "Settings.h", ""},
        {"src/base/Planted.cpp", "Bytes.h", ""},
        {"src/base/Planted.cpp", "generated/Version.h", ""},
        {"src/rts/Planted.cpp", "model/common/Ref.h",
         "src/rts/Planted.cpp:2: #include \"model/common/Ref.h\" reaches model/common, which rts may not use"},
        {"src/game/Planted.cpp", "model/server/SWorld.h", ""},
        {"src/game/Planted.cpp", "base/Bytes.h",
         "src/game/Planted.cpp:2: #include \"base/Bytes.h\" reaches base, which game may not use"},
        {"src/model/server/Planted.cpp", "model/factory/Generator.h", ""},
        {"src/model/server/Planted.cpp", "model/factory/KindTable.h",
         "src/model/server/Planted.cpp:2: #include \"model/factory/KindTable.h\" reaches model/factory, which "
         "model/server may not use"},
        {"src/model/server/Planted.cpp", "../common/Ref.h", ""},
        {"tests/Planted.cpp", "game/Game.h", ""},
        {"src/game/Planted.cpp", "Support.h",
         "src/game/Planted.cpp:2: #include \"Support.h\" reaches tests, which game may not use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        Write(c.file, std::string("// planted\n#include \"") + c.include + "\"\n");
        const std::vector<std::string> expected =
            *c.failure ? std::vector<std::string>{c.failure} : std::vector<std::string>{};
        EXPECT_EQ(Check(), expected);
        std::filesystem::remove(top_ / c.file);
    }
}

TEST_F(LayoutFixtureTest, AnglesAndTheTreesOwnMacrosAreHeldToTheTableLikeQuotes)
{
    // A macro is reported by its own name, at the line of the include and not of the #define.
    // FT_FREETYPE_H is defined nowhere in the fixture, so there is no file to hold against the
    // table.
    ExpectEach({
        {"src/base/Planted.cpp", "// planted\n#include <rts/Grid.h>\n",
         "src/base/Planted.cpp:2: #include <rts/Grid.h> reaches rts, which base may not use"},
        {"src/rts/Planted.cpp", "// planted\n#include <base/Bytes.h>\n", ""},
        {"src/base/Planted.cpp", "// planted\n#include <vector>\n", ""},
        // An angled name is not looked for beside its includer.
        {"src/model/server/Planted.cpp", "// planted\n#include <SWorld.h>\n", ""},
        {"src/base/Planted.cpp", "#define PLANTED_H \"rts/Grid.h\"\n#include PLANTED_H\n",
         "src/base/Planted.cpp:2: #include PLANTED_H reaches rts, which base may not use"},
        {"src/base/Planted.cpp", "#define PLANTED_H <rts/Grid.h>\n#include PLANTED_H\n",
         "src/base/Planted.cpp:2: #include PLANTED_H reaches rts, which base may not use"},
        // A macro from an outside library's header.
        {"src/base/Planted.cpp", "// planted\n#include FT_FREETYPE_H\n", ""},
    });
}

TEST_F(LayoutFixtureTest, AFileThatNoRowOwnsFails)
{
    // Such a file gets one finding without a line number. The row for `src/Settings.h` owns that
    // file alone, so it does not make src/Planted.h owned.
    ExpectEach({
        {"src/unlisted/Planted.cpp", "#include \"base/Bytes.h\"\n",
         "src/unlisted/Planted.cpp: no row of the layout table owns it"},
        {"lib/Planted.h", "#pragma once\n", "lib/Planted.h: no row of the layout table owns it"},
        {"src/Planted.h", "#pragma once\n", "src/Planted.h: no row of the layout table owns it"},
    });
}

TEST_F(LayoutFixtureTest, OnlyTheBuildTreesAtTheTopAndTheHiddenFoldersAreLeftOut)
{
    // No row owns the first four files, so they would be reported if they were read at all;
    // silence shows that they are skipped. The last one has a folder whose name begins with
    // "build" too, but deep in the tree, and is still checked.
    ExpectEach({
        // The build trees and the hidden folders are no code of the tree's own.
        {"build/default/Generated.h", "#include \"rts/Grid.h\"\n", ""},
        {"build-clang/Generated.h", "#include \"rts/Grid.h\"\n", ""},
        {".cache/Planted.cpp", "#include \"rts/Grid.h\"\n", ""},
        {"src/model/.hidden/Planted.cpp", "#include \"rts/Grid.h\"\n", ""},
        // A folder of the tree's own is read whatever its name.
        {"src/model/common/builders/Up.h", "#include \"model/server/SWorld.h\"\n",
         "src/model/common/builders/Up.h:1: #include \"model/server/SWorld.h\" reaches model/server, which "
         "model/common may not use"},
    });
}

TEST_F(LayoutFixtureTest, WhatLiesUnderImplIsPrivateToItsFloor)
{
    // Neither leave to use engine/core nor "everything earlier in the table" opens
    // engine/core/impl. The demodata row gets in because it names that folder.
    ExpectEach({
        {"src/engine/core/Planted.cpp", "// planted\n#include \"engine/core/impl/Writer.h\"\n", ""},
        {"src/engine/core/impl/Planted.cpp", "// planted\n#include \"Writer.h\"\n", ""},
        {"src/engine/Planted.cpp", "// planted\n#include \"engine/core/Core.h\"\n", ""},
        {"src/engine/Planted.cpp", "// planted\n#include \"engine/core/impl/Writer.h\"\n",
         "src/engine/Planted.cpp:2: #include \"engine/core/impl/Writer.h\" reaches engine/core/impl, which only "
         "engine/core and the rows that name it may use"},
        {"tests/Planted.cpp", "// planted\n#include \"engine/core/impl/Writer.h\"\n",
         "tests/Planted.cpp:2: #include \"engine/core/impl/Writer.h\" reaches engine/core/impl, which only engine/core "
         "and the rows that name it may use"},
        {"tools/demodata/Planted.cpp", "// planted\n#include \"engine/core/impl/Writer.h\"\n", ""},
    });
}

TEST_F(LayoutFixtureTest, ALibraryLinkingWhatItsRowMayNotUseFails)
{
    // Link findings name the file without a line. The second case spreads its call over lines with
    // a comment between the names, and both must be read through. No row owns src/model itself, so
    // the rows below it answer together: some may use base, none may use rts. OpenSSL::Crypto and
    // GTest::gtest are defined by no CMakeLists.txt here and are passed over.
    ExpectEach({
        {"src/game/CMakeLists.txt", "add_executable(game main.cpp)\ntarget_link_libraries(game PRIVATE rts)\n", ""},
        {"src/game/CMakeLists.txt",
         "add_executable(game main.cpp)\ntarget_link_libraries(game PRIVATE\n  rts # the grid\n  base)\n",
         "src/game/CMakeLists.txt: game links base, which game may not use"},
        {"src/base/Planted/CMakeLists.txt",
         "add_library(planted STATIC Planted.cpp)\ntarget_link_libraries(planted PUBLIC rts)\n",
         "src/base/Planted/CMakeLists.txt: planted links rts, which base may not use"},
        // One library of several rows may link what any of them may use, and no more.
        {"src/model/CMakeLists.txt", "kw_library(model DEPS base OpenSSL::Crypto)\n", ""},
        {"src/model/CMakeLists.txt", "kw_library(model DEPS base rts)\n",
         "src/model/CMakeLists.txt: model links rts, which model may not use"},
        {"tests/CMakeLists.txt", "kw_tests(layout_tests DEPS rts GTest::gtest)\n", ""},
    });
}

TEST(LayoutTableTest, ANameOfTheMayUseColumnThatIsNoFloorIsAProblem)
{
    // The misspelt name stands beside a good one in the same cell, so this also shows that base is
    // accepted and that the row is kept despite its problem.
    const Layout::LayoutTable table = Layout::LayoutTable::Parse(
        "## Layout of the code\n\n| folder | what | may use |\n|---|---|---|\n| `src/base/` | bytes | — |\n"
        "| `src/rts/` | grid | base, bsae |\n");
    ASSERT_EQ(table.Floors().size(), 2u);
    EXPECT_EQ(table.Problems(),
              std::vector<std::string>{"the row of src/rts may use \"bsae\", which is no floor of the table"});
}

TEST(LayoutTableTest, ATextWithoutTheTableIsAProblem)
{
    // Without the heading no row is ever read, and the empty table is itself the one problem.
    EXPECT_EQ(Layout::LayoutTable::Parse("# Developing\n\nNo layout here.\n").Problems(),
              std::vector<std::string>{"no table under \"## Layout of the code\""});
}

}  // namespace
